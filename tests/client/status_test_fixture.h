// A client folder with the standard pictures (window skin, flask sheet,
// experience frame, font), the game state's skin and font loaded at a zoom,
// and a sprite engine drawing into a 32-bit surface, so that the status
// sprites can be read back pixel by pixel. Everything the status display
// touches is reset around each test.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/dispatcher.h"
#include "client/game/fight_messages.h"
#include "client/graphics/character_sprites.h"
#include "client/graphics/character_view.h"
#include "client/graphics/pictures.h"
#include "client/graphics/pixels.h"
#include "client/graphics/player_sprite.h"
#include "client/play/player_controls.h"
#include "client/play/program_state.h"
#include "client/sprites/sprite_engine.h"
#include "client/state/frame_hooks.h"
#include "client/state/game_state.h"
#include "client/windows/window_services.h"
#include "client/windows/window_state.h"
#include "client/world/script_windows.h"
#include "tests/tools/fake_clock.h"
#include "tests/tools/picture_fixtures.h"
#include "tests/tools/temp_dir.h"

namespace qm::test {

// The flask sheet's palette indices (Flasks()): necks, full and empty bodies
// of frame i.
inline constexpr std::uint8_t kHealthNeck = 60, kHealthFull = 61, kHealthEmpty = 64;
inline constexpr std::uint8_t kManaNeck = 70, kManaFull = 71, kManaEmpty = 74;

class StatusTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    if (!TTF_WasInit()) {
      ASSERT_EQ(TTF_Init(), 0);
    }
  }
  void SetUp() override {
    MakeClientPictures(dir_.Path());
    Prepare(1);
  }
  void TearDown() override { Reset(); }

  // The game state at zoom z, with the skin and the font of that size.
  void Prepare(int z) {
    Reset();
    Game.AppDir = dir_.Path();
    Game.Zoom = z;
    Game.ScaleBias = z == 3 ? 1 : 0;
    Game.Clk = &clock_;
    Game.SystemSurface = LoadImage(dir_ / "System.png", true);
    Game.Font = TTF_OpenFont(FreeSansFontPath().c_str(), 10 * z);
    ASSERT_NE(Game.Font, nullptr);
    screen_ = SDL_CreateRGBSurface(SDL_SWSURFACE, 320 * z, 240 * z, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ASSERT_NE(screen_, nullptr);
    SpriteEngine = new TSpriteEngine(screen_);
    CharacterHooks.Fetch = [this](const std::string& item) { fetched_.push_back(item); };
  }

  void Reset() {
    Program = ProgramState{};
    delete SpriteEngine;
    SpriteEngine = nullptr;
    Player = nullptr;
    Doublure = nullptr;
    if (screen_) SDL_FreeSurface(screen_);
    screen_ = nullptr;
    if (Game.SystemSurface) SDL_FreeSurface(Game.SystemSurface);
    if (Game.SkinSurface) SDL_FreeSurface(Game.SkinSurface);
    if (Game.Font) TTF_CloseFont(Game.Font);
    Game = GameState{};
    ProgramHooks = FrameHooks{};
    DispatchHooks = DispatchServices{};
    FightHooks = FightServices{};
    ControlHooks = ControlServices{};
    WindowHooks = WindowServices{};
    ScriptWindows = ScriptWindowHooks{};
    Windows = WindowState{};
    CharacterHooks = CharacterServices{};
    fetched_.clear();
  }

  template <class T>
  T* Add(T* sprite) {
    SpriteEngine->AddSprite(sprite);
    return sprite;
  }

  // Pixels of the index in a rectangle of an 8-bit picture.
  static int Count(SDL_Surface* s, int x0, int y0, int w, int h, Uint32 index) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        if (GetPixel(s, x, y) == index) ++n;
    return n;
  }

  // The colour of a screen pixel.
  Rgb ScreenAt(int x, int y) const {
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(GetPixel(screen_, x, y), screen_->format, &r, &g, &b);
    return {r, g, b};
  }
  static bool Same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

  TempDir dir_;
  FakeClock clock_;
  SDL_Surface* screen_ = nullptr;
  std::vector<std::string> fetched_;
};

}  // namespace qm::test
