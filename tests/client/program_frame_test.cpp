// The start-up, the frame loop, the respawn, the map change and the
// shutdown run in this process against the test server, in a temporary
// client folder, with a clock that never really waits: frame counts are
// exact here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/game/client_program.h"
#include "client/game/dispatcher.h"
#include "client/game/frame_loop.h"
#include "client/game/shutdown.h"
#include "client/game/startup.h"
#include "client/graphics/character_sprites.h"
#include "client/graphics/fades.h"
#include "client/graphics/frame_pacing.h"
#include "client/graphics/map_view.h"
#include "client/graphics/player_sprite.h"
#include "client/play/program_state.h"
#include "client/sprites/sprite_engine.h"
#include "client/state/frame_hooks.h"
#include "client/state/game_state.h"
#include "client/state/sound.h"
#include "client/world/world_state.h"
#include "qm_keys.h"
#include "shared/logger.h"
#include "shared/message_token.h"
#include "tests/server/in_process_client.h"
#include "tests/server/program_scenarios.h"
#include "tests/tools/temp_dir.h"

namespace qm::test {
namespace {

// Keeps, in their order, the messages that begin with head; rfind at position 0 only tests the
// prefix, so "66:" never matches a message such as "166:...".
std::vector<std::string> Starting(const std::vector<std::string>& all, const std::string& head) {
  std::vector<std::string> out;
  for (const auto& m : all)
    if (m.rfind(head, 0) == 0) out.push_back(m);
  return out;
}

// Each test owns a temporary client folder, a test server and the stepping clock. Start wires them
// together. TearDown undoes them in turn: the client is closed only if the start-up succeeded,
// then the log, the globals, the working folder and the port variable are restored, and the
// server's own verdict comes last.
class ProgramFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char buf[4096];
    // The start-up may change the working folder, so the current one is kept for TearDown; if
    // getcwd fails, oldCwd stays empty and no return is tried.
    if (::getcwd(buf, sizeof buf)) oldCwd = buf;
    // The client state lives in globals that every test shares, so it is reset both before and
    // after each test.
    ResetClientGlobals();
    world = StandardProgramWorld();
  }
  void TearDown() override {
    // The tests that call RunClientAt never set started, so their shutdown is not run a second
    // time here.
    if (started) FermeClient();
    StopLog();
    ResetClientGlobals();
    if (!oldCwd.empty() && ::chdir(oldCwd.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << oldCwd;
    ::unsetenv("QM_SERVER_PORT");
    // The served program is given 10000 as its limit to finish, and the server's report explains a
    // failure.
    EXPECT_TRUE(server.Finish(10000)) << server.Report();
  }

  // Serves the world and runs the start-up in the temporary folder.
  bool Start(const ClientFolderOptions& options = {}) {
    // The folder is written and the server started before the port variable is set. That variable
    // has to be in place before Startup so that the client reaches this server.
    PrepareClientFolder(dir.Path(), *world, options);
    server.Run(ServeProgram(world));
    ::setenv("QM_SERVER_PORT", std::to_string(server.Port()).c_str(), 1);
    StartLog(dir / "client");
    // Set before Startup so that the start-up itself already runs on the stepping clock.
    Game.Clk = &clock;
    int code = 0;
    started = Startup(dir / "client", code);
    if (started) {
      // Game.Link exists only after a successful start-up, so the link settings are applied inside
      // this branch.
      Game.Link->SetReadPause(0);
      Game.Link->SetReceiveTimeout(5000);
    }
    return started;
  }
  void Frames(int n) {
    // Stops early once a frame sets Quitter, so a count can run fewer frames than asked.
    for (int i = 0; i < n && !Game.Quitter; ++i) RunFrame();
  }
  // The frames until a poll answer has been taken in (the frame count
  // starts again from 0 then).
  void UntilAnswer() {
    // At most 200 frames with a 2 ms sleep after each, because the answer comes over a real socket
    // even though the clock is stepped.
    for (int i = 0; i < 200; ++i) {
      RunFrame();
      if (Game.Poll.PollCounter == 0) return;
      ::usleep(2000);
    }
    FAIL() << "no poll answer";
  }
  // An absent log reads as empty, so the failure messages that print it still work when Start
  // fails early.
  std::string LogText() const { return FileExists(dir / "client.log") ? ReadFile(dir / "client.log") : ""; }
  int SpritesOfKind(int id) const {
    int n = 0;
    if (SpriteEngine)
      for (const TSprite* s : SpriteEngine->Sprites) n += (s->ID == id && !s->IsDead) ? 1 : 0;
    return n;
  }

  TempDir dir;
  TestServer server;
  SteppingClock clock{1000, 5, 7};  // fades of a map change end by themselves
  std::shared_ptr<ProgramWorld> world;
  std::string oldCwd;
  bool started = false;
};

TEST_F(ProgramFrameTest, StartUpLeavesThePlayerTheFirstPictureAndThePollDue) {
  int forced = 0;
  // Counts only the forced runs of the event engine; exactly one is expected after Start.
  ProgramHooks.GereEvenements = [&](bool force) { forced += force ? 1 : 0; };
  ASSERT_TRUE(Start()) << LogText();
  EXPECT_EQ(forced, 1);  // the events of the first map
  ASSERT_TRUE(Player);
  EXPECT_EQ(SpritesOfKind(kSpritePlayer), 1);
  EXPECT_EQ(Game.Poll.PollCounter, 16);
  EXPECT_EQ(Game.Zoom, 1);
  EXPECT_EQ(Game.Joueur.MapNumber, 0);
  EXPECT_EQ(Game.MsgPrefix, "Arthur,0,");
  EXPECT_EQ(Game.ClasseJoueur.Nom, "Guerrier");
  EXPECT_NE(Game.SkinSurface, nullptr);
  EXPECT_NE(Game.SystemSurface, nullptr);
  EXPECT_NE(View.DarknessSurface, nullptr);
  EXPECT_EQ(Game.Settings.Server, "localhost");  // the reverse look-up of 127.0.0.1

  // The first frame polls at once; the answer is dispatched, then the forced
  // run of the events.
  UntilAnswer();
  EXPECT_EQ(forced, 2);
  // The first poll the server gets is MsgPrefix followed by 2.
  EXPECT_EQ(Starting(server.Received(), "66:").front(), "66:Arthur,0,2");
}

TEST_F(ProgramFrameTest, AJoystickSettingWithoutAJoystickStartsWithoutOneAndWithoutAudio) {
  ClientFolderOptions options;
  options.Ini = StandardIni();
  // Replaces the 10 characters of "Joystick=0" in the standard settings. If that entry were
  // missing, find would return npos and replace would throw std::out_of_range.
  options.Ini.replace(options.Ini.find("Joystick=0"), 10, "Joystick=1");
  ASSERT_TRUE(Start(options)) << LogText();
  // The expectations below hold only on a machine without a joystick, so this is asserted first.
  ASSERT_EQ(SDL_NumJoysticks(), 0) << "this machine has a joystick";
  EXPECT_EQ(Program.JoystickHandle, nullptr);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
  // Three frames must run without the missing joystick ending the game.
  Frames(3);
  EXPECT_FALSE(Game.Quitter);
}

TEST_F(ProgramFrameTest, AScriptTimerAtItsMarkRunsTheEventsWithoutForce) {
  std::vector<std::uint32_t> unforced;
  ProgramHooks.GereEvenements = [&](bool force) {
    // Records the script timer at each unforced run, so the frame on which the mark was reached
    // shows in the vector.
    if (!force) unforced.push_back(static_cast<std::uint32_t>(Game.Timer2));
  };
  ASSERT_TRUE(Start()) << LogText();
  // With the mark at 5, the first four frames stay below it and the fifth reaches it.
  Game.TimerCible2 = 5;
  Frames(4);
  EXPECT_TRUE(unforced.empty());
  Frames(1);
  EXPECT_EQ(unforced, std::vector<std::uint32_t>{5});
  // The mark stays until the event engine moves it: every frame from then on.
  Frames(2);
  // One run at the mark plus one in each of the two following frames makes three.
  EXPECT_EQ(unforced.size(), 3u);
}

TEST_F(ProgramFrameTest, TheRespawnComesInThe601stFrameAfterDeathThenTheMapChange) {
  ASSERT_TRUE(Start()) << LogText();
  UntilAnswer();
  // This is the state a death leaves: no life, both player blocks set, the local attack block at
  // 127 and Depart at 4,6 as the respawn point.
  Game.Joueur.Vie = 0;
  Game.Joueur.VieMax = 44;
  Game.Joueur.BloqueAttaque = Game.Joueur.BloqueChangeSkin = true;
  Game.BloqueAttaqueLocal = 127;
  Game.RespawnMapName = "Depart";
  Game.RespawnX = 4;
  Game.RespawnY = 6;
  Game.PlayerDead = true;  // as the death message leaves it
  Game.DeathTimer = 0;

  // Exactly 600 frames bring DeathTimer from 0 to 600 without a respawn. The sleep gives the
  // server time to receive anything that was sent, so the empty check means something.
  Frames(600);
  ::usleep(100000);
  EXPECT_TRUE(Starting(server.Received(), "34:").empty());
  EXPECT_TRUE(Game.PlayerDead);
  EXPECT_EQ(Game.DeathTimer, 600);

  // Kept to show that the map change replaces the player sprite instead of moving it.
  SpriteRef<TPlayer> before = Player;
  Frames(1);
  MessageToken token;
  // Waiting for the later message gives the earlier one time to arrive as well, and the order
  // check below needs both.
  ASSERT_TRUE(WaitReceived(server, "196:", 5000));
  const auto got = server.Received();
  // The expected respawn text carries token.Peek() as its fourth field, after the player prefix.
  const std::string expected = "34:Arthur,0,2," + std::to_string(token.Peek()) + ",4,6,0,Depart";
  const auto respawn = std::find(got.begin(), got.end(), expected);
  const auto loaded = std::find(got.begin(), got.end(), "196:Arthur,0,2");
  ASSERT_NE(respawn, got.end());
  ASSERT_NE(loaded, got.end());
  // Both iterators point into the same vector, so this checks that the respawn message was
  // received before the load message.
  EXPECT_LT(respawn, loaded);
  EXPECT_FALSE(Game.PlayerDead);
  // Life is refilled to VieMax (44), and the attack blocks are lifted while the skin block stays
  // set.
  EXPECT_EQ(Game.Joueur.Vie, 44);
  EXPECT_EQ(Game.Joueur.CaseX, 4);
  EXPECT_EQ(Game.Joueur.CaseY, 6);
  EXPECT_FALSE(Game.Joueur.BloqueAttaque);
  EXPECT_TRUE(Game.Joueur.BloqueChangeSkin);
  EXPECT_EQ(Game.Joueur.BloqueBits, 1);
  EXPECT_EQ(Game.BloqueAttaqueLocal, 0);
  EXPECT_FALSE(World.MapChangePending);
  EXPECT_TRUE(Game.Poll.PollPending);  // "196:" is answered like a poll
  ASSERT_TRUE(Player);
  EXPECT_FALSE(before);  // released with the engine's Clear; a new one stands
  EXPECT_EQ(SpritesOfKind(kSpritePlayer), 1);
  EXPECT_FALSE(Game.Quitter);
}

TEST_F(ProgramFrameTest, ARespawnWithoutTheServerEndsTheGameInsteadOfFailingAtTheTop) {
  ASSERT_TRUE(Start()) << LogText();
  Game.RespawnMapName = "Depart";
  Game.PlayerDead = true;
  // The respawn is due at once, but the link is closed before the frame, so the respawn message
  // cannot be sent.
  Game.DeathTimer = 600;
  Game.Link->Close();
  Frames(1);
  EXPECT_TRUE(Game.Quitter);
  EXPECT_TRUE(Game.PlayerDead);
  EXPECT_FALSE(World.MapChangePending);
  // The failure is logged with the place it came from.
  EXPECT_NE(LogText().find("IN : Client"), std::string::npos) << LogText();
}

TEST_F(ProgramFrameTest, AMapChangeForgetsEveryWindowAndClearsEveryWindowFlag) {
  // ForgetWindows is only counted. The three window factories return plain sprites, so the frame
  // can make them again without the drawing parts.
  int forgotten = 0;
  SpriteRef<TSprite> menu;
  ProgramHooks.ForgetWindows = [&] { ++forgotten; };
  ProgramHooks.NewServMessage = [] { return new TSprite("", 10, 10); };
  ProgramHooks.NewStats = [] { return new TSprite("", 10, 10); };
  ProgramHooks.NewFioleVie = [] { return new TSprite("", 10, 10); };
  ASSERT_TRUE(Start()) << LogText();
  UntilAnswer();
  ASSERT_TRUE(Program.Stats);
  ASSERT_TRUE(Program.FioleVie);

  // A window of each kind is open, the F1 log among them.
  auto* window = new TSprite("", 10, 10);
  SpriteEngine->AddSprite(window);
  menu = window;
  // Pointers to members let one list set every window flag and then check that each one is
  // cleared.
  bool GameState::*flags[] = {&GameState::MenuOpen,       &GameState::SelectionActive, &GameState::YesNoOpen,
                              &GameState::InvOrMagicOpen, &GameState::InvSelectOpen,   &GameState::EquipOpen,
                              &GameState::StatsOpen,      &GameState::EchangeOpen,     &GameState::CoffreOpen,
                              &GameState::MagasinOpen,    &GameState::InDialogue,      &GameState::InputMode,
                              &GameState::NumericInput,   &GameState::ChatInputOpen};
  for (auto f : flags) Game.*f = true;
  Game.KeepServerMessages = true;
  auto* log = new TSprite("", 10, 10);
  SpriteEngine->AddSprite(log);
  Program.ServMessageWindow = log;
  // References to the old log and status windows; after the change they must read empty while the
  // program holds new ones.
  SpriteRef<TSprite> oldLog = Program.ServMessageWindow;
  SpriteRef<TSprite> oldStats = Program.Stats;

  Game.Joueur.MapName = "Depart";
  // A pending change with a step direction set; one frame must load Depart and finish the change.
  World.MapChangePending = true;
  World.DirectionPas = 2;
  Frames(1);
  EXPECT_FALSE(Game.Quitter) << LogText();
  EXPECT_FALSE(menu);
  for (auto f : flags) EXPECT_FALSE(Game.*f);
  EXPECT_EQ(forgotten, 1);
  EXPECT_EQ(World.DirectionPas, 0);
  // The player and the status display are new; the log window comes back.
  ASSERT_TRUE(Player);
  EXPECT_TRUE(Program.Stats);
  EXPECT_FALSE(oldStats);
  EXPECT_TRUE(Program.ServMessageWindow);
  EXPECT_FALSE(oldLog);
  EXPECT_EQ(Game.Poll.PollCounter, 16);
  EXPECT_TRUE(WaitReceived(server, "196:Arthur,0,2", 5000));
}

TEST_F(ProgramFrameTest, WithThePanelRemovedTheMapChangeBringsNoPanel) {
  ProgramHooks.NewStats = [] { return new TSprite("", 10, 10); };
  ASSERT_TRUE(Start()) << LogText();
  // StatsMode 2 is the mode that two F5 presses reach, in which the panel is removed.
  Game.StatsMode = 2;
  Game.Joueur.MapName = "Depart";
  World.MapChangePending = true;
  Frames(1);
  EXPECT_FALSE(Program.Stats);
  EXPECT_TRUE(Player);
}

TEST_F(ProgramFrameTest, AnUnknownMapEndsTheGameWithoutNewSprites) {
  ASSERT_TRUE(Start()) << LogText();
  // This name is not in the map tables. The frame must quit before it makes any sprite and must
  // send no "196:" message, although a "203:" one arrives.
  Game.Joueur.MapName = "Nulle part";
  World.MapChangePending = true;
  Frames(1);
  EXPECT_TRUE(Game.Quitter);
  EXPECT_FALSE(Player);
  EXPECT_EQ(SpriteEngine->Sprites.Count(), 0);
  EXPECT_NE(LogText().find("Repositionne le joueur"), std::string::npos);
  EXPECT_TRUE(WaitReceived(server, "203:", 5000));
  EXPECT_TRUE(Starting(server.Received(), "196:").empty());
}

TEST_F(ProgramFrameTest, AMapThatFailsToLoadLogsTwoLinesAndEndsTheGame) {
  // A 10 by 10 map named Casse is put in the tables, and its server files are built with
  // MapBreak::ShortMap, so the map is known but its data cannot be read.
  const MapModel broken = PlainMapModel("Casse", 10, 10);
  AddMapTables(world->Tables, broken, 1);
  RefreshWorldFiles(*world);
  for (auto& [item, bytes] : MapServerFiles(broken, false, MapBreak::ShortMap)) world->Link.Files[item] = bytes;
  ASSERT_TRUE(Start()) << LogText();
  Game.Joueur.MapName = "Casse";
  World.MapChangePending = true;
  Frames(1);
  EXPECT_TRUE(Game.Quitter);
  EXPECT_FALSE(Player);
  EXPECT_EQ(SpriteEngine->Sprites.Count(), 0);
  const std::string log = LogText();
  // The read failure's line is found first, and the failure's own line is searched for after it.
  const auto first = log.find("Erreur dans ReadMap IN : Client");
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_NE(log.find("*** ERROR *** : @ ", first + 1), std::string::npos);  // the failure's own line follows
  EXPECT_TRUE(Starting(server.Received(), "196:").empty());
}

// There is no Start here. RunClientAt runs the whole program, from start-up to shutdown, so
// started stays false and TearDown does not close the client again.
TEST_F(ProgramFrameTest, AFailureNoStepHandlesIsCaughtAtTheTop) {
  // The whole program in this process: the controls fail in the 30th frame,
  // after a quick slot was set.
  PrepareClientFolder(dir.Path(), *world);
  server.Run(ServeProgram(world));
  ::setenv("QM_SERVER_PORT", std::to_string(server.Port()).c_str(), 1);
  int frames = 0;
  // Each frame sets quick slot AO to 5, so the value written back is known. The throw in frame 30
  // must end the program, and frames stays at 30.
  ProgramHooks.GereJoueur = [&] {
    Game.Settings.AO = 5;
    if (++frames == 30) throw std::runtime_error("panne des commandes");
    if (frames > 500) Game.Quitter = true;  // never endless, even when failing
  };
  Game.Clk = &clock;
  EXPECT_EQ(RunClientAt(dir / "client"), keys::ClientExitUnhandled);
  EXPECT_EQ(frames, 30);
  const std::string log = ReadFile(dir / "client.log");
  // The text is split into two literals because e is a hex digit and would otherwise become part
  // of the \xE9 escape.
  EXPECT_NE(log.find("Erreur non g\xE9r\xE9" "e : panne des commandes IN : Client"), std::string::npos) << log;
  EXPECT_NE(log.find("Terminating Application"), std::string::npos);
  // The quick slots are written back and the connection is closed.
  EXPECT_NE(ReadFile(dir / "client.ini").find("AO=5\r\n"), std::string::npos);
  // Shutdown is expected to release the link and the sprite engine even after an unhandled
  // failure.
  EXPECT_EQ(Game.Link, nullptr);
  EXPECT_EQ(SpriteEngine, nullptr);
}

TEST_F(ProgramFrameTest, AQuitRequestEndsTheLoopAfterItsFrameAndTheProgramWithZero) {
  PrepareClientFolder(dir.Path(), *world);
  server.Run(ServeProgram(world));
  ::setenv("QM_SERVER_PORT", std::to_string(server.Port()).c_str(), 1);
  int frames = 0;
  ProgramHooks.GereJoueur = [&] {
    // On the third frame EM is set to 7 and a quit event is queued. A failing ASSERT inside the
    // lambda only returns from the lambda.
    if (++frames == 3) {
      Game.Settings.EM = 7;
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      ASSERT_EQ(SDL_PushEvent(&quit), 0) << SDL_GetError();
    }
    if (frames > 500) Game.Quitter = true;  // never endless, even when failing
  };
  Game.Clk = &clock;
  EXPECT_EQ(RunClientAt(dir / "client"), 0);
  EXPECT_EQ(frames, 4);  // the request is read in the next frame, which runs to its end
  // A normal quit also writes the setting back and logs no error.
  EXPECT_NE(ReadFile(dir / "client.ini").find("EM=7\r\n"), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "client.log").find("ERROR"), std::string::npos);
}

}  // namespace
}  // namespace qm::test
