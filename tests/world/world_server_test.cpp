// The world server over loopback: the launcher's logic brings a fresh client
// folder up to date from it and logs in; the client's link logs in with the
// hand-off account while the launcher is still connected, fetches the
// tables, the map and the player data, polls and fights; the server only
// listens on loopback addresses.
#include <SDL_net.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "client/link/class_record.h"
#include "client/link/login.h"
#include "client/scene/map_loading.h"
#include "shared/handoff_file.h"
#include "shared/logger.h"
#include "tests/launcher/launcher_fixture.h"
#include "tests/server/world_server.h"
#include "tests/tools/demo_event_pages.h"
#include "tests/world/world_support.h"

namespace qm::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

const std::string kProgram = "#!/bin/sh\necho the client\n";

class WorldServerTest : public ::testing::Test {
 protected:
  WorldServerTest() {
    static const bool netReady = SDLNet_Init() == 0;
    EXPECT_TRUE(netReady);
    demo::AddClientProgram(folder.Path(), WriteProgram());
    world = MakeWorld(folder.Path(), std::make_shared<ScriptedRandom>());
    files = std::make_unique<WorldFiles>(folder.Path());
    server = std::make_unique<WorldServer>(*world, *files, "127.0.0.1", 0, [this](const std::string& line) {
      std::lock_guard<std::mutex> lock(logMu);
      serverLog.push_back(line);
    });
    server->Start(0);  // no clock: the test decides when the world moves
  }
  ~WorldServerTest() override { server->Stop(); }

  std::string WriteProgram() {
    WriteFile(programDir / "client", kProgram);
    return programDir / "client";
  }
  bool Logged(const std::string& part) {
    std::lock_guard<std::mutex> lock(logMu);
    for (const auto& l : serverLog)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  TempDir programDir;
  DemoWorldFolder folder;
  std::unique_ptr<World> world;
  std::unique_ptr<WorldFiles> files;
  std::unique_ptr<WorldServer> server;
  std::mutex logMu;
  std::vector<std::string> serverLog;
};

// The launcher's logic in a program folder, as the player starts it.
struct LauncherRun {
  LauncherRun(const std::string& folder, std::uint16_t port)
      : net(port), processes(folder + "Client/SDL_Extract.dll"),
        launcher(view, net, processes, clock, launcher::LauncherPaths{folder, folder + "launcher"}) {
    launcher.SetReceiveTimeout(10000);
    launcher.FormCreate();
    launcher.Timer1Timer();
  }
  launcher::test::FakeView view;
  launcher::test::LoopbackNet net;
  launcher::test::FakeProcesses processes;
  FakeClock clock;
  launcher::Launcher launcher;
};

TEST_F(WorldServerTest, TheLauncherBringsAFreshFolderUpToDateAndStartsTheClient) {
  TempDir base;
  ::mkdir((base / "Client").c_str(), 0755);
  {
    LauncherRun run(base.Path(), server->Port());
    ASSERT_TRUE(run.launcher.Ready()) << ::testing::PrintToString(run.view.log);
    // Every picture and sound of the world, and the client program.
    for (const std::string& item : files->ItemsIn("Chipset", ".png"))
      EXPECT_EQ(ReadFile(base / ("Client/" + item)), *files->Read(item)) << item;
    EXPECT_EQ(ReadFile(base / "Client/Sound\\grogne.wav"), *files->Read("Sound\\grogne.wav"));
    EXPECT_EQ(ReadFile(base / "Client/client"), kProgram);
    EXPECT_THAT(run.view.log, Contains("Ok, vous pouvez vous connecter"));
    EXPECT_THAT(run.view.log, Contains(world->Config().News));

    run.view.login = "demo";
    run.view.password = "faux";
    run.launcher.Bt_LaunchClick();
    EXPECT_TRUE(run.processes.started.empty());
    run.view.password = "demo";
    run.launcher.Bt_LaunchClick();
    ASSERT_EQ(run.processes.started, (std::vector<std::string>{base.Path() + "Client/client"}));
    const auto handOff = LitFichierLancement(base / "Client/SDL_Extract.dll", std::time(nullptr));
    ASSERT_TRUE(handOff.has_value());
    EXPECT_EQ(handOff->PlayerName, "demo");
    EXPECT_EQ(handOff->Password, "demo");
    run.launcher.FormClose();
  }
  // A second start finds everything current: nothing is fetched again.
  LauncherRun again(base.Path(), server->Port());
  ASSERT_TRUE(again.launcher.Ready());
  for (const auto& line : again.view.log) EXPECT_THAT(line, ::testing::Not(HasSubstr("T\xE9l\xE9" "charge")));
  EXPECT_THAT(again.view.log, Contains("V\xE9rifie : Client/client"));
}

TEST_F(WorldServerTest, ADeletedCharacterIsMadeAgainWithTheClassChosenAsTheLauncherEnds) {
  TempDir base;
  ::mkdir((base / "Client").c_str(), 0755);
  LauncherRun run(base.Path(), server->Port());
  ASSERT_TRUE(run.launcher.Ready());
  run.view.login = "demo";
  run.view.password = "demo";
  run.view.answers = {true};
  run.launcher.Bt_SupprPersonnageClick();
  // "delchar:" has no answer: wait until the server has taken it.
  for (int i = 0; i < 200 && world->CheckPassword("demo", "demo") != "demo||1"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(world->CheckPassword("demo", "demo"), "demo||1");

  run.view.chosenClass = 2;
  run.launcher.Bt_LaunchClick();
  ASSERT_EQ(run.view.classWindows.size(), 1u);
  EXPECT_EQ(run.view.classWindows[0].size(), 3u);
  EXPECT_EQ(run.processes.started.size(), 1u);
  // The client it started logs in before the launcher has ended and sent
  // the class: the login waits for it.
  std::string reply;
  std::thread client([&] {
    Connection link(ConnectSdlNet("127.0.0.1", server->Port()));
    link.SetReceiveTimeout(10000);
    link.SendMsg("clientco:" + DemoLoginLine());
    reply = link.ReadMsg();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  run.launcher.FormClose();
  client.join();
  EXPECT_EQ(reply, "0,Quellmark,Aldric,Prairie");
  for (int i = 0; i < 200 && world->CheckPassword("demo", "demo") != "demo||0"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(world->CheckPassword("demo", "demo"), "demo||0");
  EXPECT_EQ(world->ClassRecordOf(2).Nom, "Voleur");
}

class WorldLinkTest : public WorldServerTest {
 protected:
  void SetUp() override {
    g.AppDir = clientDir.Path();
    g.Clk = &clock;
    StartLog(clientDir / "client");
    g.Hooks.Readmap = [this](const std::string& name) { Readmap(g, mapWorld, name); };
  }
  void TearDown() override {
    FreeMapPictures(mapWorld);
    StopLog();
  }
  void Connect() {
    g.Link = std::make_unique<Connection>(ConnectSdlNet("127.0.0.1", server->Port()), clock);
    g.Link->SetReceiveTimeout(5000);
  }
  std::string Ask(const std::string& request) {
    g.Link->SendMsg(request);
    return g.Link->ReadMsg();
  }

  TempDir clientDir;
  FakeClock clock;
  GameState g;
  WorldState mapWorld;
};

TEST_F(WorldLinkTest, TheClientLogsInLoadsTheWorldAndFights) {
  // The launcher stays connected while the client plays.
  auto launcherLink = std::make_unique<Connection>(ConnectSdlNet("127.0.0.1", server->Port()), clock);
  launcherLink->SetReceiveTimeout(5000);
  launcherLink->SendMsg("version:6");
  EXPECT_EQ(launcherLink->ReadInt32(), world->Config().Revision);

  Connect();
  g.PlayerName = "demo";
  g.Password = "demo";
  ASSERT_EQ(Login(g), LoginResult::Accepted);
  EXPECT_EQ(g.PlayerName, "Aldric");
  EXPECT_EQ(g.MsgPrefix, "Aldric,0,");
  ASSERT_EQ(g.Tables.MapList.size(), 3u);
  EXPECT_EQ(g.Tables.MapList[1].Nom, "Foret");
  EXPECT_EQ(g.Tables.MonsterList.size(), 3u);
  EXPECT_EQ(mapWorld.ZoneType, 1);
  ASSERT_NE(mapWorld.ChipsetSurface, nullptr);
  EXPECT_EQ(mapWorld.TileGrid(14, 5).Col1, 3);  // the path
  EXPECT_EQ(g.Joueur.MapName, "Prairie");
  EXPECT_EQ(g.Joueur.CaseX, demo::kStartX);
  EXPECT_EQ(g.Joueur.Skin, demo::kHeroSkin);
  EXPECT_EQ(ReadClasse(*g.Link, g.Joueur.ClassId).Nom, "Guerrier");

  // The launcher's connection still answers.
  launcherLink->SendMsg("classe:");
  EXPECT_EQ(launcherLink->ReadMsg(), world->Config().Classes);

  const std::string first = Ask("66:" + g.MsgPrefix + "2");
  EXPECT_THAT(first, HasSubstr("si:ANNONCE"));
  EXPECT_THAT(first, HasSubstr("63:Mireille,"));
  EXPECT_THAT(first, HasSubstr("8:Loup\\1,"));

  // A step, then a strike at a wolf in front: the first attack token is good,
  // a repeated one is refused.
  g.Link->SendMsg("16:" + g.MsgPrefix + "0,30,24,1");
  world->PlaceMonster("Loup\\1", 32, 24);
  g.Link->SendMsg("5:" + g.MsgPrefix + "30,24,1,1," + std::to_string(g.Tokens.Next(TokenKind::Attack)));
  EXPECT_THAT(Ask("66:" + g.MsgPrefix + "1"), HasSubstr("2:Loup\\1,"));
  g.Link->SendMsg("2:" + g.MsgPrefix + "30,24,1,1,1");
  EXPECT_THAT(Ask("66:" + g.MsgPrefix + "1"), ::testing::Not(HasSubstr("2:Loup\\1,")));
  EXPECT_TRUE(Logged("token 1 refused"));

  // Another character's name in the prefix is not taken.
  g.Link->SendMsg("16:Mireille,0,0,2,2,1");
  Ask("66:" + g.MsgPrefix + "1");
  EXPECT_EQ(world->PlayerInfo(0).CaseX, 30);

  // A teleport moves the character; the answer to "196:" shows the new map.
  g.Link->SendMsg("9:" + g.MsgPrefix + "1," + std::to_string(demo::kPortalX) + "," + std::to_string(demo::kPortalY) + ",0,0," + std::to_string(g.Tokens.Next(TokenKind::Map)) + ",4,18,1,Foret");
  const std::string forest = Ask("196:" + g.MsgPrefix + "2");
  EXPECT_THAT(forest, HasSubstr("8:Araignee\\"));
  EXPECT_EQ(world->PlayerInfo(0).MapName, "Foret");

  // Requests read raw or framed answers get them, so the client never hangs.
  g.Link->SendMsg("190:" + g.NameMap);
  EXPECT_EQ(g.Link->ReadInt32(), 0);
  EXPECT_EQ(Ask("102:" + g.MsgPrefix + "quete"), "0");
  EXPECT_EQ(Ask("102:" + g.MsgPrefix + demo::kSignVariable), demo::kSignVariableValue);

  g.Link->Close();
  launcherLink->Close();
  for (int i = 0; i < 200 && Logged("closed") == false; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The character is free again for the next login.
  for (int i = 0; i < 200 && world->ClientLogin(DemoLoginLine()).Session == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(Logged("demo,4"));  // the login line (and its password) stays out of the log
}

TEST(WorldServerAddress, ListensOnLoopbackAddressesOnly) {
  EXPECT_TRUE(LoopbackAddress("127.0.0.1"));
  EXPECT_TRUE(LoopbackAddress("127.0.0.77"));
  EXPECT_FALSE(LoopbackAddress("0.0.0.0"));
  EXPECT_FALSE(LoopbackAddress("192.168.1.10"));
  EXPECT_FALSE(LoopbackAddress("localhost"));
  EXPECT_FALSE(LoopbackAddress(""));

  DemoWorldFolder folder;
  auto world = MakeWorld(folder.Path(), std::make_shared<ScriptedRandom>());
  const WorldFiles files(folder.Path());
  EXPECT_THROW(WorldServer(*world, files, "0.0.0.0", 0, {}), std::runtime_error);
  WorldServer other(*world, files, "127.0.0.77", 0, {});
  EXPECT_GT(other.Port(), 0);
}

}  // namespace
}  // namespace qm::test
