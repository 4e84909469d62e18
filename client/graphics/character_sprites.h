// Everything alive on the map besides the local player: other players
// (kind 2), monsters (kind 6) and map events that look like characters
// (kind 5). A character walks from half-cell to half-cell toward its
// target, plays attack, spell, hold and defence poses, and removes itself
// when it leaves the surroundings of the player.
#pragma once

#include <cstdint>
#include <string>

#include "client/graphics/character_view.h"
#include "client/graphics/player_sprite.h"
#include "client/sprites/sprite_engine.h"

namespace qm {

// End-of-path modes of a character.
enum EndOfPath : std::int32_t {
  kPathNothing = 0,
  kPathVanish = 1,        // disappears at the target
  kPathGiveBack = 2,      // a double gives the place back to the player at the target
  kPathScriptDouble = 3,  // a script's double: nothing happens at the target
};

class TMChar : public TSprite {
 public:
  // Frame sizes and the sheet position are in logical pixels, positions in
  // half-cells, event cells in map cells. A character created out of the
  // player's range is dead at once (the caller still adds it to the engine,
  // which releases it). Kind 2 gets a name tag, added to SpriteEngine.
  TMChar(const std::string& name, const std::string& party, const std::string& guild, const std::string& chipset,
         const std::string& attackSound, const std::string& woundSound, const std::string& spellSound,
         std::int32_t sheetX, std::int32_t sheetY, std::int32_t frameWidth, std::int32_t frameHeight,
         std::int32_t halfCellX, std::int32_t halfCellY, std::int32_t eventCellX, std::int32_t eventCellY,
         std::int32_t direction, std::int32_t transparent, std::int32_t layer, std::int32_t health,
         std::uint8_t kind, std::int32_t endOfPath, std::int32_t speed, bool blocking);

  // Only while Visible: the frame of the pose, Direction and AnimPhase; an
  // index out of range draws nothing.
  void Draw() override;
  // Range, end of path, poses, idling, walking, map edge, placement.
  void Move() override;
  // The walk-frame ping-pong of the player's sprite.
  void AnimStep();

  // Places the sprite from its half-cell and step offset (Z left alone).
  void Place(const CharacterView& v);

  std::string Chipset;
  std::string SonAttaque, SonBlessure, SonConcentration;  // empty = none
  bool Visible = true;
  bool Fantome = false;  // a ghost: the dispatcher draws its picture at alpha 128
  std::int32_t Direction = 2;
  std::int32_t SensAnim = 1, CompteurAnim = 0;
  std::int64_t Vitesse = 0;  // pixels per frame while walking, never negative (up to 2^31)
  std::int32_t CompteurEtat = 0;
  std::int32_t DureeEtat = 0;  // length of the spell and hold poses, frames
  std::int32_t EtatAnim = kAnimNormal;
  std::int32_t Alignement = 0;
  std::int32_t EvX = 0, EvY = 0;  // event cell of a kind-5 character
  std::int32_t CibleSauveeX = -1, CibleSauveeY = -1;  // walk target put aside while its script runs
  std::int32_t FeuilleX = 0, FeuilleY = 0;  // top-left of its block in the sheet, logical pixels
  std::int32_t PosX = 0, PosY = 0;          // current half-cell
  std::int32_t PasX = 0, PasY = 0;          // pixels into the step being walked
  std::int32_t FinTrajet = kPathNothing;
  std::string Nom, Guilde, Groupe;
  std::int32_t Immobile = 0;  // frames spent standing at the target
  std::int32_t DecalageDessinX = 0, DecalageDessinY = 0;  // defence recoil
  std::int32_t Couche = 0;  // layer 0 to 4
  std::int32_t CibleX = 0, CibleY = 0;  // the half-cell it walks to
  std::int32_t Vie = 0, VieMax = 0;
  bool Bloquant = false;  // blocks the player's walking
  FrameTable Images{};
  // Speech: the last words and the bubble while one shows.
  std::string Parole;
  SpriteRef<TSprite> Parle;

 protected:
  ~TMChar() override = default;

 private:
  void EventFollowUp(bool xStep);
  void EndPose();
};

// The walking speed a character keeps of a speed it is given, pixels per
// frame: its size, uncapped (2^31 for -2^31).
std::int64_t CharacterSpeed(std::int32_t speed);

// The frame set a character draws in a pose: 5 walks (0), 4 acts (1), 0 to
// 2 their own; -1 for any other value.
int CharacterFrameSet(std::int32_t etatAnim);

// The character that stands in for the local player while a script moves
// the player or scrolls the camera, or while a spell carries the player.
extern SpriteRef<TMChar> Doublure;

}  // namespace qm
