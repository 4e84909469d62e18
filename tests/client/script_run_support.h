// The script interpreter and the event engine over a map model held in the
// world (its tiles, passability and events built straight from the model),
// a sprite engine on a plain surface, the vocabularies, a fake clock, and
// windows that record what they were opened with. The client's globals are
// reset around each test.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/graphics/character_view.h"
#include "client/graphics/event_moves.h"
#include "client/scene/event_pages.h"
#include "client/script/event_engine.h"
#include "client/script/script_hooks.h"
#include "client/script/script_interpreter.h"
#include "client/script/vocabulary.h"
#include "client/state/game_state.h"
#include "client/world/map_events.h"
#include "client/world/script_windows.h"
#include "tests/client/script_world.h"
#include "tests/server/in_process_client.h"
#include "tests/tools/fake_clock.h"
#include "tests/tools/map_fixtures.h"
#include "tests/tools/temp_dir.h"

namespace qm::test {

// A window of the script's: records its kind and text; Close does what the
// real window does when the player confirms it.
class FakeWindow : public TSprite {
 public:
  FakeWindow(std::string kind, std::string text) : TSprite("", 8, 8), Kind(std::move(kind)), Text(std::move(text)) {}
  void Draw() override {}
  void Close() {
    Kill();
    if (World.ScriptWaitSprite.get() == this) World.ScriptWaitSprite = nullptr;
  }
  std::string Kind, Text;

 protected:
  ~FakeWindow() override = default;
};

class ScriptRunTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }

  void SetUp() override {
    Clean();
    Game.Clk = &clock;
    Game.AppDir = dir.Path();
    InitVocabularies();
    InstallScriptHooks();
    EventMoves.SelectEventPage = [](int x, int y) { SelectEventPage(x, y); };
    CharacterHooks.Fetch = [](const std::string&) {};
    CharacterHooks.PlaySound = [](const std::string&, int) {};
    screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0, 0, 0, 0);
    ASSERT_NE(screen, nullptr);
    SpriteEngine = new TSpriteEngine(screen);
    auto open = [this](const char* kind) {
      return [this, kind](const std::string& text) -> TSprite* {
        auto* w = new FakeWindow(kind, text);
        opened.push_back(std::string(kind) + ":" + text);
        windows.push_back(w);
        return w;
      };
    };
    ScriptWindows.NewMessage = open("Message");
    ScriptWindows.NewInputQuery = open("Question");
    ScriptWindows.NewInputString = open("Prompt");
    ScriptHooks.NewMagasin = open("Magasin");
    ScriptHooks.NewCoffre = open("Coffre");
    ScriptWindows.NewServMessage = [this](const std::string&, int lifetime) -> TSprite* {
      auto* w = new FakeWindow("Log", std::to_string(lifetime));
      opened.push_back("Log:" + std::to_string(lifetime));
      windows.push_back(w);
      return w;
    };
    ScriptHooks.ExecuteAssignment = [this](std::int32_t x, std::int32_t y, std::int32_t page, std::int32_t line,
                                           const std::string& left, const std::string& right) {
      assignments.push_back(std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(page) + "," +
                            std::to_string(line) + ":" + left + "|" + right);
      return assignmentChanges;
    };
    ScriptHooks.SetEventProperty = [this](const std::string& left, const std::string& right) {
      properties.push_back(left + "|" + right);
    };
    Game.Joueur.CaseX = 20;
    Game.Joueur.CaseY = 20;
    Game.Joueur.Direction = 2;
  }

  void TearDown() override {
    if (Game.Link) Game.Link->Close();
    Clean();
    if (screen) SDL_FreeSurface(screen);
    screen = nullptr;
  }

  static void Clean() {
    delete SpriteEngine;
    SpriteEngine = nullptr;
    ResetScriptRoom();
    ResetClientGlobals();
  }

  void Load(const MapModel& m) { LoadMapModel(m); }

  // A plain 40 x 40 map with these pages.
  void LoadPages(const std::vector<PageFixture>& pages) { LoadPlainMap(pages); }

  // The last window opened, when it is of that kind and still open.
  FakeWindow* Open(const std::string& kind) const {
    FakeWindow* w = windows.empty() ? nullptr : windows.back().get();
    return w && w->Kind == kind && !w->IsDead ? w : nullptr;
  }

  // One frame of the sprites, then the engine's resume check.
  void Resume() {
    SpriteEngine->Move();
    ReprendScript();
  }

  TempDir dir;
  FakeClock clock;
  SDL_Surface* screen = nullptr;
  std::vector<std::string> opened;  // "kind:text" of every window opened
  std::vector<SpriteRef<FakeWindow>> windows;
  std::vector<std::string> assignments, properties;
  bool assignmentChanges = true;
};

}  // namespace qm::test
