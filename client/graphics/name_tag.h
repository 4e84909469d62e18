// The name tag under a character: the name with the guild in brackets, in
// braces within a party, coloured by alignment, with a small health bar for
// party members and guild mates. It follows its owner, renders itself again
// when the owner's values change, and dies with its owner.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "client/sprites/sprite_engine.h"

namespace qm {

class TName : public TSprite {
 public:
  // The owner is the local player's sprite or another player (a character
  // of kind 2). The tag is not added to the engine here.
  explicit TName(TSprite* owner);

  // Renders Image from the owner's current values.
  void Refresh();
  // Follows the owner; replaced by a fresh tag when the owner's alignment,
  // party or health, the party-changed mark or the grey mode changed.
  void Move() override;
  // Under the owner, unless the owner is a character that is not Visible; a
  // tag whose owner is gone is drawn once more, as the owner last let it be.
  void Draw() override;

  SpriteRef<TSprite> Owner;
  std::int32_t Alignement = 0;
  std::string Texte;
  std::string Groupe;
  std::int32_t Vie = 0, VieMax = 0;
  bool Gris = false;
  bool Allie = false;  // a health bar is shown

 protected:
  ~TName() override = default;

 private:
  bool OwnerShown = true;  // whether the owner let the tag be drawn when last seen
};

// Creates a tag for the owner and adds it to SpriteEngine; null (no tag)
// without an engine or an owner.
TName* AddNameTag(TSprite* owner);

// "name[guild]" (no guild: the name alone), wrapped in "{" "}" in a party.
std::string NameTagText(const std::string& name, const std::string& guild, const std::string& party);
// Grey (144, 144, 144), else by alignment in steps of 20 from black to near
// white; below 0 counts as 0, above 100 as 100.
SDL_Color NameTagColour(std::int32_t alignement, bool gris);

// The health bar of an ally: its length in units (0 to 36; 0 = no bar) and
// the window-skin colour block (skin units) its percentage picks.
struct NameTagBar {
  int Length = 0;
  int BlockX = 0, BlockY = 0;
};
NameTagBar HealthBar(std::int32_t vie, std::int32_t vieMax);

}  // namespace qm
