// The bar along the bottom of the screen: the chat line while it is open,
// else the experience bar in its frame "xp.png".
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "client/sprites/sprite_engine.h"

namespace qm {

// Length of the experience bar's track in units.
inline constexpr int kExperienceTrack = 290;

// The bar's length in units: (current - level) * 290 / (next - level),
// rounded, clamped to 0..290, computed in 64 bits; a span of 0 or less
// gives no bar.
int ExperienceLength(std::int64_t levelXp, std::int64_t currentXp, std::int64_t nextXp);

class TChatSprite : public TSprite {
 public:
  TChatSprite();
  void Refresh();
  // Renders again first when the chat line opened, closed or changed.
  void Draw() override;
  // Frees the background and the frame, then the rest.
  void Release() override;

  SDL_Surface* Fond = nullptr;
  SDL_Surface* CadreXP = nullptr;
  bool ModeChat = false;
  std::string Texte;

 protected:
  ~TChatSprite() override = default;
};

}  // namespace qm
