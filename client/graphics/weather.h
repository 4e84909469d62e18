// Rain drops and snow flakes falling over the map, and the three weather
// pictures they and the fog are drawn from.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "client/sprites/sprite_engine.h"
#include "shared/clock.h"

namespace qm {

// The shared drop and flake pictures (colour key 0); null when they could
// not be loaded, and then nothing is drawn. The fog picture is the map
// view's FogSurface.
extern SDL_Surface* RainSurface;
extern SDL_Surface* SnowSurface;

// The shift of a flake or a drop that makes up for the player's last step
// (DirectionPas 1 up, 2 right, 3 down, 4 left, 0 none), screen pixels.
struct WeatherShift {
  int dx = 0, dy = 0;
};
WeatherShift SnowShift(int directionPas, int zoom);
WeatherShift RainShift(int directionPas, int zoom);

class TNeige : public TSprite {
 public:
  // Starts at a random place of the top edge (two times in three) or of a
  // side edge.
  TNeige();
  explicit TNeige(Clock& clock);
  // Every second move drifts sideways at random and falls one unit; dies
  // once past 320 units down.
  void Move() override;
  void Draw() override;

  std::int32_t Derive = 0;

 protected:
  ~TNeige() override = default;

 private:
  Clock* clock_;
};

class TPluie : public TSprite {
 public:
  // Starts at a random place of the top edge or of the right edge.
  TPluie();
  explicit TPluie(Clock& clock);
  // Falls one unit down and one to the left every move; dies once past 320
  // units down.
  void Move() override;
  void Draw() override;

 protected:
  ~TPluie() override = default;

 private:
  Clock* clock_;
};

// (Re)loads "Chipset\pluie.png", "Chipset\neige.png" and the fog built from
// "Chipset\brouillard.png" (3 x 3 times, alpha 200) from the client folder.
// A picture that cannot be loaded leaves its surface null.
void LoadWeatherImages();
// Frees the three pictures (shutdown).
void FreeWeatherImages();

}  // namespace qm
