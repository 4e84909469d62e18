// A display for sprite and window tests: the font, the window skin, a
// 16-bit screen of 320 by 240 times the zoom and an empty sprite engine,
// made from the client pictures of a temporary folder.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>

#include "client/graphics/pictures.h"
#include "client/sprites/sprite_engine.h"
#include "client/state/game_state.h"
#include "tests/tools/temp_dir.h"

namespace qm::test {

struct ZoomedDisplay {
  SDL_Surface* screen = nullptr;
  std::unique_ptr<TSpriteEngine> engine;

  // The zoom, with its font, window skin, screen and an empty engine.
  void UseZoomIn(const TempDir& dir, int z) {
    engine.reset();
    SpriteEngine = nullptr;
    FreeDisplay();
    Game.Zoom = z;
    Game.ScaleBias = z == 3 ? 1 : 0;
    Game.Font = TTF_OpenFont((dir / "arial.ttf").c_str(), 10 * z);
    ASSERT_NE(Game.Font, nullptr);
    Game.SystemSurface = LoadImage(dir / "System.png", true);
    ASSERT_NE(Game.SystemSurface, nullptr);
    screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 320 * z, 240 * z, 16, 0xF800, 0x07E0, 0x001F, 0);
    ASSERT_NE(screen, nullptr);
    engine = std::make_unique<TSpriteEngine>(screen);
    SpriteEngine = engine.get();
  }

  void FreeDisplay() {
    if (Game.Font) TTF_CloseFont(Game.Font);
    Game.Font = nullptr;
    if (Game.SystemSurface) SDL_FreeSurface(Game.SystemSurface);
    Game.SystemSurface = nullptr;
    if (screen) SDL_FreeSurface(screen);
    screen = nullptr;
  }
};

}  // namespace qm::test
