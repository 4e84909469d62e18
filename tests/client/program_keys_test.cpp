// The frame loop's key-down table on a real sprite engine, with the later
// parts' hooks recording what they were asked; and the screen geometry and
// port choice of the start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/key_events.h"
#include "client/game/screen_setup.h"
#include "client/game/startup.h"
#include "client/play/program_state.h"
#include "client/sprites/sprite_engine.h"
#include "client/state/frame_hooks.h"
#include "client/state/game_state.h"
#include "client/world/world_state.h"
#include "tests/tools/key_events.h"

namespace qm {
namespace {

// Resets the global state and builds a real sprite engine on a 320x240 surface. The hooks stand in
// for the window parts and record each call in calls, and log windows are tagged with the
// ChatLines in force when they are made.
class KeyTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Game = GameState{};
    World = WorldState{};
    Program = ProgramState{};
    ProgramHooks = FrameHooks{};
    surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0, 0, 0, 0);
    SpriteEngine = new TSpriteEngine(surface);

    ProgramHooks.NewServMessage = [this] {
      calls.push_back("log" + std::to_string(Game.ChatLines));
      return new TSprite("", 10, 10);
    };
    ProgramHooks.NewStats = [this] {
      calls.push_back("stats");
      return new TSprite("", 10, 10);
    };
    // Lets a test say whether the character sheet is open, which decides where a new panel goes.
    ProgramHooks.CharacterSheetOpen = [this] { return sheetOpen; };
    ProgramHooks.OpenMenu = [this] {
      calls.push_back("menu");
      // Sets MenuOpen the way the real menu does, so tests can check the flag after Escape.
      Game.MenuOpen = true;
    };
    ProgramHooks.ChatKey = [this](const SDL_Event&) { calls.push_back("chat"); };
    ProgramHooks.SaisieTexte = [this](const SDL_Event&) { calls.push_back("type"); };
    ProgramHooks.TradeGoldKey = [this](const SDL_Event&) { calls.push_back("trade"); };
    ProgramHooks.ChestAmountKey = [this](const SDL_Event&) { calls.push_back("chest"); };
    ProgramHooks.DeclencheEvenement = [this](const std::string& t) { calls.push_back("fire:" + t); };
  }
  void TearDown() override {
    Program = ProgramState{};
    // The engine is deleted before the surface it draws on is freed.
    delete SpriteEngine;
    SpriteEngine = nullptr;
    SDL_FreeSurface(surface);
    ProgramHooks = FrameHooks{};
    Game = GameState{};
  }
  void Press(int sym) { HandleEvent(test::Key(sym)); }
  // One engine pass: frees the killed sprites.
  void Move() { SpriteEngine->Move(); }

  SDL_Surface* surface = nullptr;
  std::vector<std::string> calls;
  bool sheetOpen = false;
};

TEST_F(KeyTableTest, F1ThreeTimesGivesSmallLargeAndNoWindowOnePressOneChange) {
  // F1 cycles through three states: a small window of 5 lines, a large one of 22, then none with
  // the messages no longer kept. Each press kills the old window.
  Press(SDLK_F1);
  TSprite* small = Program.ServMessageWindow.get();
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(Game.ChatLines, 5);
  EXPECT_TRUE(Game.KeepServerMessages);
  EXPECT_EQ(calls, std::vector<std::string>{"log5"});
  // Frees the killed window before the next press, so the final count shows only live sprites.
  Move();

  Press(SDLK_F1);
  EXPECT_EQ(Game.ChatLines, 22);
  EXPECT_TRUE(small->IsDead);
  TSprite* large = Program.ServMessageWindow.get();
  ASSERT_NE(large, nullptr);
  EXPECT_NE(large, small);
  EXPECT_TRUE(Game.KeepServerMessages);
  Move();

  Press(SDLK_F1);
  EXPECT_EQ(Game.ChatLines, 5);
  EXPECT_TRUE(large->IsDead);
  EXPECT_FALSE(Program.ServMessageWindow);
  EXPECT_FALSE(Game.KeepServerMessages);
  Move();
  EXPECT_EQ(SpriteEngine->Sprites.Count(), 0);
  // Three presses make only two windows, because the third one only removes.
  EXPECT_EQ(calls, (std::vector<std::string>{"log5", "log22"}));

  Press(SDLK_F1);  // and round again
  EXPECT_TRUE(Program.ServMessageWindow);
  EXPECT_EQ(Game.ChatLines, 5);
}

TEST_F(KeyTableTest, F1WithoutTheWindowPartStillKeepsTheMessages) {
  // A factory that returns null leaves no window, yet the messages are still kept.
  ProgramHooks.NewServMessage = [] { return nullptr; };
  Press(SDLK_F1);
  EXPECT_FALSE(Program.ServMessageWindow);
  EXPECT_TRUE(Game.KeepServerMessages);
  EXPECT_EQ(SpriteEngine->Sprites.Count(), 0);
}

TEST_F(KeyTableTest, F5ShiftsRemovesAndBringsBackThePanel) {
  auto* panel = new TSprite("", 10, 10);
  SpriteEngine->AddSprite(panel);
  Program.Stats = panel;

  // The first F5 moves to mode 1 and keeps the same panel sprite. The second kills it for mode 2,
  // and the third makes a new one.
  Press(SDLK_F5);
  EXPECT_EQ(Game.StatsMode, 1);
  EXPECT_EQ(Program.Stats.get(), panel);
  EXPECT_FALSE(panel->IsDead);

  Press(SDLK_F5);
  EXPECT_EQ(Game.StatsMode, 2);
  EXPECT_TRUE(panel->IsDead);
  EXPECT_FALSE(Program.Stats);
  Move();

  Game.Zoom = 2;
  sheetOpen = true;
  Press(SDLK_F5);
  EXPECT_EQ(Game.StatsMode, 0);
  ASSERT_TRUE(Program.Stats);
  EXPECT_EQ(Program.Stats->Z, 900);  // above the character sheet
  // The new panel also takes index 0 in the engine's list.
  EXPECT_EQ(SpriteEngine->Sprites.IndexOf(Program.Stats.get()), 0);
  EXPECT_EQ(calls, std::vector<std::string>{"stats"});
}

// One row per keyboard owner: the flags set, the hook calls expected, and the chat and menu flags
// expected after Escape.
struct EscapeCase {
  const char* name;
  bool inputMode, chatOpen, menuOpen, selection, trade, chest;
  std::vector<std::string> calls;
  bool chatAfter, menuAfter;
};

class EscapeTest : public KeyTableTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeTest, OnlyTheFirstRowThatHoldsActs) {
  const EscapeCase& c = GetParam();
  Game.InputMode = c.inputMode;
  Game.ChatInputOpen = c.chatOpen;
  Game.MenuOpen = c.menuOpen;
  Game.SelectionActive = c.selection;
  Game.EchangeOpen = c.trade;
  Game.CoffreOpen = c.chest;
  // The typing hooks are silenced, so calls records only the opening of the menu.
  ProgramHooks.TradeGoldKey = [](const SDL_Event&) {};
  ProgramHooks.ChestAmountKey = [](const SDL_Event&) {};
  ProgramHooks.SaisieTexte = [](const SDL_Event&) {};
  Press(27);
  EXPECT_EQ(calls, c.calls);
  EXPECT_EQ(Game.ChatInputOpen, c.chatAfter);
  EXPECT_EQ(Game.MenuOpen, c.menuAfter);
  // Escape never changes InputMode, not even in the prompt row.
  EXPECT_EQ(Game.InputMode, c.inputMode);
}

// The prompt row leaves the chat open. The chatAndMenu row closes the chat and leaves the menu.
// Only with nothing open does Escape open the menu.
INSTANTIATE_TEST_SUITE_P(
    Rows, EscapeTest,
    ::testing::Values(EscapeCase{"prompt", true, true, false, false, false, false, {}, true, false},
                      EscapeCase{"chat", false, true, false, false, false, false, {}, false, false},
                      EscapeCase{"chatAndMenu", false, true, true, false, false, false, {}, false, true},
                      EscapeCase{"menu", false, false, true, false, false, false, {}, false, false},
                      EscapeCase{"target", false, false, false, true, false, false, {}, false, false},
                      EscapeCase{"trade", false, false, false, false, true, false, {}, false, false},
                      EscapeCase{"chest", false, false, false, false, false, true, {}, false, false},
                      EscapeCase{"nothing", false, false, false, false, false, false, {"menu"}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// With Escape bound to 'x', key 27 does nothing and 'x' opens the menu.
TEST_F(KeyTableTest, EscapeFollowsTheBoundKey) {
  Game.Settings.KESCAPE = 'x';
  Press(27);
  EXPECT_TRUE(calls.empty());
  Press('x');
  EXPECT_EQ(calls, std::vector<std::string>{"menu"});
}

TEST_F(KeyTableTest, ChatKeysOpenTheLineThenReachTyping) {
  World.DirectionPas = 3;
  // Return opens the chat line and clears the step direction.
  Press(13);
  EXPECT_EQ(calls, std::vector<std::string>{"chat"});
  EXPECT_EQ(World.DirectionPas, 0);

  // Keypad Enter, F3, F4, F6 and F7 reach the chat hook too.
  for (int key : {SDLK_KP_ENTER, SDLK_F3, SDLK_F4, SDLK_F6, SDLK_F7}) {
    calls.clear();
    Press(key);
    EXPECT_EQ(calls, std::vector<std::string>{"chat"}) << key;
  }

  // With the line open (as the chat part leaves it) Return reaches typing too.
  Game.ChatInputOpen = true;
  calls.clear();
  World.DirectionPas = 2;
  Press(13);
  // With the line open, both hooks run, the chat hook first.
  EXPECT_EQ(calls, (std::vector<std::string>{"chat", "type"}));
  EXPECT_EQ(World.DirectionPas, 0);
  calls.clear();
  Press('a');
  EXPECT_EQ(calls, std::vector<std::string>{"type"});
}

TEST_F(KeyTableTest, ChatKeysDoNothingForTheDeadAndGoToThePrompt) {
  // A dead player's Return is dropped; with the prompt active, Return goes only to typing.
  Game.PlayerDead = true;
  Press(13);
  EXPECT_TRUE(calls.empty());
  Game.PlayerDead = false;
  Game.InputMode = true;
  Press(13);
  EXPECT_EQ(calls, std::vector<std::string>{"type"});
}

TEST_F(KeyTableTest, TradeAndChestWindowsTakeEveryKey) {
  Game.EchangeOpen = true;
  // Any key, here '5', goes to the trade hook while trading and to the chest hook while a chest is
  // open.
  Press('5');
  EXPECT_EQ(calls, std::vector<std::string>{"trade"});
  Game.EchangeOpen = false;
  Game.CoffreOpen = true;
  calls.clear();
  Press('5');
  EXPECT_EQ(calls, std::vector<std::string>{"chest"});
}

TEST_F(KeyTableTest, SpaceFiresTheButtonEventsOnlyWhenNothingHoldsTheKeyboard) {
  Press(32);
  EXPECT_EQ(calls, std::vector<std::string>{"fire:Appuie sur bouton"});

  // Each flag on its own must block the button event; each is reset after its check, so only one
  // is set at a time.
  bool GameState::*blocking[] = {&GameState::ChatInputOpen, &GameState::InputMode, &GameState::MenuOpen,
                                 &GameState::EchangeOpen,   &GameState::CoffreOpen, &GameState::SelectionActive,
                                 &GameState::PlayerDead,    &GameState::InDialogue};
  ProgramHooks.SaisieTexte = [](const SDL_Event&) {};
  ProgramHooks.TradeGoldKey = [](const SDL_Event&) {};
  ProgramHooks.ChestAmountKey = [](const SDL_Event&) {};
  for (auto flag : blocking) {
    calls.clear();
    Game.*flag = true;
    Press(32);
    EXPECT_TRUE(calls.empty());
    Game.*flag = false;
  }
}

TEST_F(KeyTableTest, ADialogueTakesEveryKeyButStillMarksTheKeyboardUsed) {
  Game.InDialogue = true;
  // In a dialogue, F1, F5, Escape, Return and Space all do nothing, yet the keyboard is still
  // marked used.
  for (int key : {static_cast<int>(SDLK_F1), static_cast<int>(SDLK_F5), 27, 13, 32}) Press(key);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(Program.ServMessageWindow);
  EXPECT_EQ(Game.StatsMode, 0);
  EXPECT_TRUE(Game.KeyboardUsed);
}

TEST_F(KeyTableTest, TheQuitRequestSetsQuitterAndOtherEventsAreIgnored) {
  // A key-up of F1 neither marks the keyboard used nor opens the log window.
  SDL_Event up{};
  up.type = SDL_KEYUP;
  up.key.keysym.sym = SDLK_F1;
  HandleEvent(up);
  EXPECT_FALSE(Game.KeyboardUsed);
  EXPECT_FALSE(Program.ServMessageWindow);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  HandleEvent(quit);
  EXPECT_TRUE(Game.Quitter);
}

struct ZoomCase {
  int zoom, width, height;
  int wantZoom, wantX, wantY, wantBias;
};

TEST(CalculeZoomTest, FitsTheLauncherScreenStrictlyAndNeverGoesBelowOne) {
  // With zoom 0, the largest zoom of the 320x240 picture that fits strictly is taken and the
  // picture is centred. For example, 800x600 gives zoom 2, a 640x480 picture and offsets
  // (800-640)/2=80 and (600-480)/2=60; for -5x700, y is (700-240)/2=230.
  const ZoomCase cases[] = {
      {0, 1280, 960, 3, 160, 120, 1},  // both comparisons strict
      {0, 1281, 961, 4, 0, 0, 0},      //
      {0, 800, 600, 2, 80, 60, 0},     //
      {0, 1920, 1080, 4, 320, 60, 0},  //
      {0, 320, 240, 1, 0, 0, 0},       // too small for zoom 1 by the strict test
      {0, 200, 100, 1, 0, 0, 0},       // smaller than the picture: cut, never negative
      {0, 0, 0, 1, 0, 0, 0},           //
      {0, -5, 700, 1, 0, 230, 0},      // centred on the side that has room
      {2, 1280, 960, 2, 0, 0, 0},      // a fixed zoom keeps the origin at 0
      {3, -1, -1, 3, 0, 0, 1},         //
  };
  for (const auto& c : cases) {
    // Bias starts at -1, so a case that left it untouched would fail.
    int zoom = c.zoom, x = c.width, y = c.height, bias = -1;
    CalculeZoom(zoom, x, y, bias);
    EXPECT_EQ(zoom, c.wantZoom) << c.width << "x" << c.height;
    EXPECT_EQ(x, c.wantX) << c.width << "x" << c.height;
    EXPECT_EQ(y, c.wantY) << c.width << "x" << c.height;
    EXPECT_EQ(bias, c.wantBias) << c.width << "x" << c.height;
  }
}

TEST(VideoModeTest, SizeAndFlags) {
  VideoMode m;
  // Zoom 2 gives a 640x480 double-buffered window, and zoom 0 with fullscreen 1 takes the screen
  // size. A zoom that is too large, a zero or oversized screen side, or a negative zoom is
  // refused.
  ASSERT_TRUE(ChooseVideoMode(2, 1280, 960, 0, m));
  EXPECT_EQ(m.Width, 640);
  EXPECT_EQ(m.Height, 480);
  EXPECT_EQ(m.Flags, static_cast<std::uint32_t>(SDL_DOUBLEBUF | SDL_HWPALETTE));
  ASSERT_TRUE(ChooseVideoMode(0, 1280, 960, 1, m));
  EXPECT_EQ(m.Width, 1280);
  EXPECT_EQ(m.Height, 960);
  EXPECT_EQ(m.Flags, static_cast<std::uint32_t>(SDL_FULLSCREEN | SDL_HWPALETTE));
  EXPECT_FALSE(ChooseVideoMode(40, 0, 0, 0, m));       // beyond what SDL's coordinates reach
  EXPECT_FALSE(ChooseVideoMode(1000000, 0, 0, 0, m));  // no overflow either
  EXPECT_FALSE(ChooseVideoMode(0, 0, 600, 0, m));
  EXPECT_FALSE(ChooseVideoMode(0, 9000, 600, 0, m));
  EXPECT_FALSE(ChooseVideoMode(-1, 800, 600, 0, m));
}

TEST(ServerSilenceTest, TheKeyFilesLimitUnlessATestNamesAShorterOne) {
  EXPECT_EQ(ServerSilenceLimitFor(nullptr), keys::ServerSilenceLimitMs);
  EXPECT_EQ(ServerSilenceLimitFor("250"), 250u);
  // Only a positive whole number overrides the limit; empty, zero, negative or partly numeric text
  // keeps the key file's limit.
  for (const char* bad : {"", "0", "-5", "1x"}) {
    EXPECT_EQ(ServerSilenceLimitFor(bad), keys::ServerSilenceLimitMs) << bad << ": never no limit at all";
  }
}

TEST(ServerPortTest, NormalPlainDataAndTheTestOverride) {
  // Without an override, normal data uses 4468 and plain data 4469. A valid override wins either
  // way, and any invalid one falls back to the default.
  EXPECT_EQ(ServerPortFor(false, nullptr), 4468);
  EXPECT_EQ(ServerPortFor(true, nullptr), 4469);
  EXPECT_EQ(ServerPortFor(false, "5123"), 5123);
  EXPECT_EQ(ServerPortFor(true, "5123"), 5123);
  for (const char* bad : {"", "0", "65536", "-3", "12ab"}) EXPECT_EQ(ServerPortFor(false, bad), 4468) << bad;
}

TEST(ProgramPathTest, FolderOfKeepsTheTrailingSeparator) {
  // Cuts the path after the last slash; a bare name gives "./", and the program's own path also
  // ends in a separator.
  EXPECT_EQ(FolderOf("/opt/jeu/Client/client"), "/opt/jeu/Client/");
  EXPECT_EQ(FolderOf("client"), "./");
  EXPECT_EQ(FolderOf(ProgramFilePath(nullptr)).back(), '/');
}

}  // namespace
}  // namespace qm
