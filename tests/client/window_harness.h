// A harness for the game windows: a client folder with the standard
// pictures and font, the game state's zoom, font, window skin and a screen, a
// sprite engine on that screen, key states held frame by frame in the
// client's key array, and frames run in the frame loop's order (every sprite
// drawn, then the poll step, then the engine's move). What the windows do
// outside themselves is recorded: the sounds played, the messages sent, the
// pauses and the requests. Every global it touches is reset at the end.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "client/state/game_state.h"
#include "client/state/key_state.h"
#include "client/play/program_state.h"
#include "client/graphics/pictures.h"
#include "client/graphics/pixels.h"
#include "client/sprites/sprite_engine.h"
#include "client/windows/window_frame.h"
#include "client/windows/window_services.h"
#include "client/windows/window_state.h"
#include "client/world/world_state.h"
#include "tests/server/in_process_client.h"
#include "tests/client/zoomed_display.h"
#include "tests/tools/fake_clock.h"
#include "tests/tools/picture_fixtures.h"
#include "tests/tools/temp_dir.h"

namespace qm::test {

class WindowTest : public ::testing::Test, public ZoomedDisplay {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    if (!TTF_WasInit()) {
      ASSERT_EQ(TTF_Init(), 0);
    }
  }

  void SetUp() override {
    ResetClientGlobals();
    MakeClientPictures(dir.Path());
    Game.AppDir = dir.Path();
    Game.Clk = &clock;
    RecordServices();
    UseZoom(1);
  }

  void TearDown() override {
    engine.reset();
    SpriteEngine = nullptr;
    FreeDisplay();
    ResetClientGlobals();
  }

  // The zoom, with its font, window skin, screen and an empty engine.
  void UseZoom(int z) { UseZoomIn(dir, z); }

  // Every outside call of the windows goes to the records below.
  void RecordServices() {
    WindowHooks.PlaySound = [this](const std::string& name, int channel) {
      sounds.push_back(name + "@" + std::to_string(channel));
    };
    WindowHooks.Send = [this](const std::string& text) { sent.push_back(text); };
    WindowHooks.PollServer = [this] { calls.push_back("poll"); };
    WindowHooks.ReadRaw = [this](std::size_t n) { calls.push_back("raw" + std::to_string(n)); };
    WindowHooks.ReadPlayerInfo = [this] { calls.push_back("playerinfo"); };
    WindowHooks.RefreshEvents = [this] { calls.push_back("events"); };
    WindowHooks.Delay = [this](std::uint32_t ms) { calls.push_back("wait" + std::to_string(ms)); };
    WindowHooks.RefreshStatus = [this] { calls.push_back("stats"); };
    WindowHooks.RefreshHealthFlask = [this] { calls.push_back("vie"); };
    WindowHooks.RefreshManaFlask = [this] { calls.push_back("mana"); };
  }

  // The keys held from the next frame on (codes of the settings).
  void Hold(std::initializer_list<int> keys) { held.assign(keys.begin(), keys.end()); }
  void Release() { held.clear(); }
  const ClientSettings& K() const { return Game.Settings; }

  // One frame: the held keys copied into the array, every sprite drawn in
  // list order (as the map view draws them), the poll step's work (onPoll),
  // then the engine's move.
  void Frame() {
    Game.KeyState.fill(0);
    for (int key : held) SetKey(Game, key, 1);
    for (int i = 0; i < engine->Sprites.Count(); ++i) engine->Sprites[i]->Draw();
    if (onPoll) onPoll();
    engine->Move();
    ++frame;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Frames until the condition holds (at most `limit`); the frames run.
  int FramesUntil(const std::function<bool()>& done, int limit = 2000) {
    int n = 0;
    while (!done() && n < limit) {
      Frame();
      ++n;
    }
    return n;
  }

  // The living sprites of a class, in list order.
  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> out;
    for (TSprite* s : engine->Sprites)
      if (auto* t = dynamic_cast<T*>(s); t && !t->IsDead) out.push_back(t);
    return out;
  }
  template <class T>
  T* One() const {
    auto all = All<T>();
    return all.size() == 1 ? all[0] : nullptr;
  }
  // The sprite added last to the engine (or null).
  TSprite* Last() const { return engine->Sprites.Empty() ? nullptr : engine->Sprites[engine->Sprites.Count() - 1]; }

  // The sounds played since the last call, then forgotten.
  std::vector<std::string> TakeSounds() {
    auto out = sounds;
    sounds.clear();
    return out;
  }

  // Keys held on a list's edge row: the cursor's place and the list's first
  // row before, and where one frame leaves them; one cursor sound is played,
  // on the channel of the column it ends on. The keys stay held.
  struct GridKeyCase {
    const char* what;
    std::vector<int> keys;
    int row, column, first;
    int rowAfter, columnAfter, firstAfter;
  };
  void ExpectGridKeys(const GridKeyCase& t, TCurseur& c, std::int32_t& first, std::int32_t& counter) {
    c.Ligne = t.row;
    c.Colonne = t.column;
    first = t.first;
    counter = kRepeatFrames;
    TakeSounds();
    held = t.keys;
    Frame();
    EXPECT_EQ(c.Ligne, t.rowAfter);
    EXPECT_EQ(c.Colonne, t.columnAfter);
    EXPECT_EQ(first, t.firstAfter);
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Sound\\Cursor1.wav@" + std::to_string(t.columnAfter)}));
  }

  // The screen pixel a palette entry of the skin becomes.
  Uint32 SkinColour(int index) const {
    const SDL_Color c = Game.SystemSurface->format->palette->colors[index];
    return SDL_MapRGB(screen->format, c.r, c.g, c.b);
  }

  TempDir dir;
  FakeClock clock;
  std::vector<int> held;
  std::vector<std::string> sounds, sent, calls;
  std::function<void()> onPoll;
  int frame = 0;
};

}  // namespace qm::test
