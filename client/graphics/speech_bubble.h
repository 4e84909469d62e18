// A speech bubble over a character: the words cut into lines of 20
// characters on a window background, shown 309 frames over the local player
// and 313 over anyone else, and gone with its owner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/sprites/sprite_engine.h"

namespace qm {

inline constexpr std::size_t kSaidLineLength = 20;
// The most characters a bubble holds: a box 15 + 12 * (length div 20) units
// high must fit the 240-unit screen. Longer words are cut in the bubble; the
// message log keeps them whole.
inline constexpr std::size_t kSaidMaxLength = 18 * kSaidLineLength + kSaidLineLength - 1;
// Draws after which the bubble dies: over the local player, over others.
inline constexpr std::int32_t kSaidPlayerAge = 308;
inline constexpr std::int32_t kSaidOtherAge = 312;

// The pieces of 20 characters a bubble is cut into: piece i (0 to length
// div 20) holds characters i * 20 to i * 20 + 19, the last one maybe empty.
std::vector<std::string> SaidPieces(const std::string& text);

class TSaid : public TSprite {
 public:
  // The owner is the local player's sprite or a character; whoever creates
  // the bubble sets the owner's speech fields and adds the bubble.
  TSaid(const std::string& text, TSprite* owner);

  // Follows the owner; when the owner died, frees its speech fields and dies.
  void Move() override;
  // Counts its draws and dies after the last one.
  void Draw() override;

  SpriteRef<TSprite> Owner;
  std::int32_t TypeProprietaire = 0;  // the owner's kind at creation
  std::int32_t Age = 0;
  std::string Texte;  // the words shown (cut to kSaidMaxLength)

 protected:
  ~TSaid() override = default;

 private:
  // The owner's (or, for the local player, the current player's) bubble
  // field says no bubble shows any more; a dead owner's words go too.
  void ReleaseOwnerSpeech(TSprite* owner, bool forgetWords);
};

}  // namespace qm
