// A client folder with the standard pictures and font, the game state's
// zoom, font, window skin and a screen, a sprite engine on that screen, and
// frames run as the frame loop runs them (every sprite drawn, then moved).
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "client/graphics/map_view.h"
#include "client/graphics/pictures.h"
#include "client/graphics/weather.h"
#include "client/sprites/sprite_engine.h"
#include "client/state/game_state.h"
#include "client/world/world_state.h"
#include "tests/client/zoomed_display.h"
#include "tests/tools/fake_clock.h"
#include "tests/tools/picture_fixtures.h"
#include "tests/tools/temp_dir.h"

namespace qm::test {

// A plain sprite standing in for a character: 24 x 32 units at (x, y).
class Anchor : public TSprite {
 public:
  Anchor(int z, int x, int y) : TSprite("", 24 * z, 32 * z) {
    X = x;
    Y = y;
    ID = kSpriteOtherPlayer;
  }
};

class EffectsTest : public ::testing::Test, public ZoomedDisplay {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    if (!TTF_WasInit()) {
      ASSERT_EQ(TTF_Init(), 0);
    }
  }

  void SetUp() override {
    MakeClientPictures(dir.Path());
    Game.AppDir = dir.Path();
    Game.Clk = &clock;
    UseZoom(1);
  }

  void TearDown() override {
    engine.reset();
    SpriteEngine = nullptr;
    FreeDisplay();
    FreeWeatherImages();
    Game.Zoom = 1;
    Game.AppDir.clear();
    Game.Clk = nullptr;
    Game.DecalageX = Game.DecalageY = 0;
    Game.Settings.Transparence = 255;
    Game.Joueur.CaseX = Game.Joueur.CaseY = 0;
    Game.Joueur.CentreX = Game.Joueur.CentreY = 0;
    World.DirectionPas = 0;
    World.DecalagePasX = World.DecalagePasY = 0;
    View.ScrollX = View.ScrollY = 0;
  }

  // The zoom, with its font, window skin, screen and an empty engine.
  void UseZoom(int z) { UseZoomIn(dir, z); }

  // One frame: every sprite drawn in list order, then the engine's move.
  void Frame() {
    const std::vector<TSprite*> sprites(engine->Sprites.begin(), engine->Sprites.end());
    for (TSprite* s : sprites) s->Draw();
    engine->Move();
  }

  // Frames until the sprite is released (bounded).
  template <class T>
  int FramesUntilReleased(const SpriteRef<T>& ref) {
    int n = 0;
    while (ref && n < 2000) {
      Frame();
      ++n;
    }
    return n;
  }

  TempDir dir;
  FakeClock clock;
};

}  // namespace qm::test
