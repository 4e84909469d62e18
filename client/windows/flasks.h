// The health and mana flasks at the left and right edges: three animation
// frames side by side, cut from the flask sheet "fioles.png", the body
// filled to the level of the value against its maximum.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>

#include "client/sprites/sprite_engine.h"

namespace qm {

// Height of the flask body in units: a level runs from 0 (empty) to it (full).
inline constexpr int kFlaskLevels = 48;
// Draws between two animation frames, less one.
inline constexpr std::int32_t kFlaskFrameDraws = 32;

// The nearest whole number of value * 48 / maximum, clamped to 0..48; a
// maximum of 0 or less gives an empty flask.
int FlaskLevel(std::int64_t value, std::int64_t maximum);

class TFiole : public TSprite {
 public:
  // Renders the three frames again from the current value.
  void Refresh();
  // A frame change every 33 draws.
  void Draw() override;
  // Frees the sheet, then the rest.
  void Release() override;

  std::array<SDL_Rect, 3> Cadres{};
  SDL_Surface* Fioles = nullptr;
  std::int32_t CompteurFiole = 0;

 protected:
  // `column`: the sheet's first column of this flask in units (0 health, 32
  // mana); `x`: its place in units.
  TFiole(int column, int x);
  ~TFiole() override = default;
  virtual std::int64_t Value() const = 0;
  virtual std::int64_t Maximum() const = 0;

 private:
  int column_ = 0;
};

// Vie against VieMax, at the left edge.
class TFioleVie : public TFiole {
 public:
  TFioleVie();

 protected:
  ~TFioleVie() override = default;
  std::int64_t Value() const override;
  std::int64_t Maximum() const override;
};

// CurrentMag against MagMax, at the right edge.
class TFioleMana : public TFiole {
 public:
  TFioleMana();

 protected:
  ~TFioleMana() override = default;
  std::int64_t Value() const override;
  std::int64_t Maximum() const override;
};

}  // namespace qm
