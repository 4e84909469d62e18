/*
 * Rain drops and snow flakes are effect sprites that start on a random screen edge and move every
 * frame. Each move adds a shift that makes up for the player's last step, and a sprite dies once
 * it falls past 320 units times the zoom. Both kinds draw their whole shared picture at their
 * place plus the game's view offset, and draw nothing while that picture is null.
 * LoadWeatherImages reloads the two keyed pictures and rebuilds the fog from a tile;
 * FreeWeatherImages releases all three.
 */
#include "client/graphics/weather.h"

#include "client/graphics/character_view.h"
#include "client/graphics/map_view.h"
#include "client/graphics/pictures.h"
#include "client/state/game_state.h"
#include "client/world/world_state.h"

namespace qm {

SDL_Surface* RainSurface = nullptr;
SDL_Surface* SnowSurface = nullptr;

namespace {

// A zoom below 1 counts as 1, so every size, start range and fall limit stays positive.
int ZoomOf(const GameState& g) { return g.Zoom < 1 ? 1 : g.Zoom; }

// Flakes and drops live until they pass 320 units down (not 240).
bool FallenOut(int y, int z) { return y >= 320 * z; }

void DrawWhole(SDL_Surface* picture, TSprite& s) {
  if (!picture) return;
  const SDL_Rect whole{0, 0, static_cast<Uint16>(picture->w), static_cast<Uint16>(picture->h)};
  // The view offset is added after widening to long long, so a large place plus offset does not
  // overflow int.
  BlitFrame(picture, whole, s.Surface, static_cast<long long>(s.X) + Game.DecalageX,
            static_cast<long long>(s.Y) + Game.DecalageY, s.PrevRect);
}

void FreeSurface(SDL_Surface*& s) {
  if (s) SDL_FreeSurface(s);
  s = nullptr;
}

// Frees the old picture first, so a failed load leaves null, never a freed one.
void ReloadKeyed(SDL_Surface*& s, const char* name) {
  FreeSurface(s);
  s = LoadImage(Game.AppDir + name, true);
  SetColourKey0(s);
}

// The fog: the picture tiled 3 x 3 on one surface of its own format.
SDL_Surface* BuildFog(const char* name) {
  SDL_Surface* tile = LoadImage(Game.AppDir + name, false);
  if (!tile) return nullptr;
  // The fog is three tiles wide and high: a 32 x 32 tile gives a 96 x 96 fog.
  SDL_Surface* fog = CreateSurfaceLike(tile, 3 * tile->w, 3 * tile->h);
  if (fog) {
    for (int i = 0; i <= 2; ++i)
      for (int j = 0; j <= 2; ++j) {
        SDL_Rect at{static_cast<Sint16>(i * tile->w), static_cast<Sint16>(j * tile->h), 0, 0};
        SDL_BlitSurface(tile, nullptr, fog, &at);
      }
    SetColourKey0(fog);
    SDL_SetAlpha(fog, SDL_SRCALPHA, 200);
  }
  SDL_FreeSurface(tile);
  return fog;
}

}  // namespace

WeatherShift SnowShift(int directionPas, int zoom) {
  WeatherShift s;
  switch (directionPas) {
    // Move adds dy to Y and subtracts dx from X. For example, a step up at zoom 1 gives dy 2, and
    // at zoom 2 gives dy 4.
    case 1: s.dy = zoom == 1 ? 2 : 2 * zoom; break;
    case 2: s.dx = 1; break;
    case 3: s.dy = zoom == 1 ? 0 : -1; break;
    case 4: s.dx = zoom == 1 ? -1 : -2 * zoom; break;
    default: break;
  }
  return s;
}

WeatherShift RainShift(int directionPas, int zoom) {
  WeatherShift s;
  switch (directionPas) {
    // At zoom 2 a step down gives dy -1, so the drop moves z + dy = 1 unit down that frame instead
    // of 2.
    case 1: s.dy = zoom; break;
    case 2: s.dx = zoom; break;
    case 3: s.dy = -(zoom - 1); break;
    case 4: s.dx = -(zoom - 1); break;
    default: break;
  }
  return s;
}

TNeige::TNeige() : TNeige(GameClock(Game)) {}

TNeige::TNeige(Clock& clock) : TSprite("", 5 * ZoomOf(Game), 5 * ZoomOf(Game)), clock_(&clock) {
  const int z = ZoomOf(Game);
  ID = kSpriteEffect;
  Derive = 0;
  // The flake starts on the top edge when Random(3) is above 0; otherwise it starts on the left or
  // right edge at a random height below 220 units.
  if (clock_->Random(3) > 0) {
    X = clock_->Random(320 * z);
    Y = 0;
  } else {
    X = clock_->Random(2) > 0 ? 320 * z : 0;
    Y = clock_->Random(220 * z);
  }
  Z = 390 * z;
}

void TNeige::Move() {
  const int z = ZoomOf(Game);
  const WeatherShift shift = SnowShift(World.DirectionPas, z);
  // Derive counts moves, so a flake only moves on every second call. Its sideways drift is
  // Random(4) - 2 minus the step shift.
  ++Derive;
  if (Derive >= 2) {
    X = X + clock_->Random(4) - 2 - shift.dx;
    Y = Y + z + shift.dy;
    Derive = 0;
  }
  if (FallenOut(Y, z)) Kill();
}

void TNeige::Draw() { DrawWhole(SnowSurface, *this); }

TPluie::TPluie() : TPluie(GameClock(Game)) {}

TPluie::TPluie(Clock& clock) : TSprite("", 5 * ZoomOf(Game), 5 * ZoomOf(Game)), clock_(&clock) {
  const int z = ZoomOf(Game);
  ID = kSpriteEffect;
  if (clock_->Random(2) > 0) {
    X = clock_->Random(320 * z);
    Y = 0;
  } else {
    X = 320 * z;
    Y = clock_->Random(220 * z);
  }
  Z = 390 * z;
}

void TPluie::Move() {
  const int z = ZoomOf(Game);
  const WeatherShift shift = RainShift(World.DirectionPas, z);
  // At zoom 1 with no step, a drop goes 1 left and 1 down per move, so one starting at Y 0 is
  // killed after 320 moves.
  X = X - z - shift.dx;
  Y = Y + z + shift.dy;
  if (FallenOut(Y, z)) Kill();
}

void TPluie::Draw() { DrawWhole(RainSurface, *this); }

void LoadWeatherImages() {
  // Each surface is freed before its load, so a picture that fails to load leaves null for
  // DrawWhole to skip.
  ReloadKeyed(RainSurface, "Chipset\\pluie.png");
  ReloadKeyed(SnowSurface, "Chipset\\neige.png");
  FreeSurface(View.FogSurface);
  View.FogSurface = BuildFog("Chipset\\brouillard.png");
}

void FreeWeatherImages() {
  FreeSurface(RainSurface);
  FreeSurface(SnowSurface);
  FreeSurface(View.FogSurface);
}

}  // namespace qm
