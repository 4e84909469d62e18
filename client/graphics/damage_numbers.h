// A floating number or word (damage, healing, "Miss", "LEVEL UP!!") that
// rises over a character for 76 frames and dies with it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "client/sprites/sprite_engine.h"

namespace qm {

// The colours the callers give floating numbers.
inline constexpr SDL_Color DegatWhite{255, 255, 255, 0};
inline constexpr SDL_Color DegatGreen{0, 255, 0, 0};
inline constexpr SDL_Color DegatBlue{0, 0, 255, 0};
inline constexpr SDL_Color DegatOrange{253, 173, 59, 0};

// Frames a floating number lives.
inline constexpr std::int32_t kDegatLifetime = 76;

class TDegat : public TSprite {
 public:
  // Renders the text in the game state's font; the caller adds the sprite
  // to the engine.
  TDegat(const std::string& text, TSprite* owner, SDL_Color colour);

  // Follows the owner's visible middle, rising half a unit a frame; dies
  // with the owner.
  void Move() override;
  // Counts its draws and dies after the last one.
  void Draw() override;

  SpriteRef<TSprite> Owner;
  std::string Texte;  // the words shown
  std::int32_t Age = 0;
  std::int32_t Montee = 0;  // rise, screen pixels
  std::int32_t LargeurTexte = 0, HauteurTexte = 0;

 protected:
  ~TDegat() override = default;
};

}  // namespace qm
