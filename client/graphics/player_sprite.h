// The local player's character on screen: a 24 x 32 unit frame of the skin
// sheet, always at the player's place in the view (the map scrolls under it).
// The player controls choose its direction, frame and pose.
#pragma once

#include <cstdint>

#include "client/graphics/character_view.h"
#include "client/sprites/sprite_engine.h"

namespace qm {

// Animation states of the player and of the characters.
enum AnimState : std::int32_t {
  kAnimNormal = 0,    // standing, walking
  kAnimAttack = 1,
  kAnimSpell = 2,     // after casting at a target (the player), casting (characters)
  kAnimItem = 3,      // item use (the player)
  kAnimHeld = 4,      // casting (the player), held (characters)
  kAnimDefence = 5,
};

class TPlayer : public TSprite {
 public:
  // Also creates the player's name tag and adds it to SpriteEngine. The
  // caller adds the player to the engine and stores it in Player.
  TPlayer();

  // Draws the frame of the skin sheet (Game.SkinSurface) for the pose, the
  // player's Direction and AnimPhase; an index out of range draws nothing.
  void Draw() override;
  // Nothing: the player controls do the work.
  void Move() override;
  // Advances the walk frame; called by the controls once a frame while walking.
  void AnimStep();

  FrameTable Images{};
  std::int32_t DecalageDessinX = 0, DecalageDessinY = 0;  // attack lunge, written by the controls
  std::int32_t SensAnim = 1;
  std::int32_t CompteurAnim = 0;
  std::int32_t CompteurAction = 0;  // frames since the current action began
  std::int32_t AnimSort = 0;        // cast animation length of the spell being cast
  std::int32_t EtatAnim = kAnimNormal;
  // The player's speech bubble while one shows.
  SpriteRef<TSprite> Parle;

 protected:
  ~TPlayer() override = default;
};

// Frame set the player draws in a pose: 0 walking, 1 action, 2 (empty);
// -1 for a value that is no pose.
int PlayerFrameSet(std::int32_t etatAnim);

// The local player's sprite; none while a double stands in for it, and
// forgotten at every map change.
extern SpriteRef<TPlayer> Player;

}  // namespace qm
