// The real client program, started in a temporary client folder under the
// dummy drivers against the test server: from the hand-off file to the
// first poll, the quit request, the log and the quick slots written back.
#include <gtest/gtest.h>

#include <algorithm>

#include "qm_keys.h"
#include "shared/handoff_file.h"
#include "tests/server/program_runner.h"
#include "tests/server/program_scenarios.h"
#include "tests/tools/temp_dir.h"

namespace qm::test {
namespace {

std::vector<std::string> Starting(const std::vector<std::string>& all, const std::string& head) {
  std::vector<std::string> out;
  for (const auto& m : all)
    if (m.rfind(head, 0) == 0) out.push_back(m);
  return out;
}

std::string LogOf(const TempDir& dir) { return FileExists(dir / "client.log") ? ReadFile(dir / "client.log") : ""; }

TEST(ProgramStartup, SilentServerEndsTheLoginWithinTheLimit) {
  TempDir dir;
  TestServer server;
  auto world = StandardProgramWorld();
  PrepareClientFolder(dir.Path(), *world);
  // The server takes the login line and never answers, nor closes.
  server.Run([](Session& s) {
    s.Expect("clientco:.*");
    s.WaitClosed(20000);
  });
  auto env = ProgramEnv(server.Port());
  env.emplace_back("QM_SERVER_SILENCE_MS", "300");
  ClientProcess client(ClientBinary(), dir.Path(), env);
  ASSERT_TRUE(client.Wait(15000)) << "the client still waits" << LogOf(dir);
  EXPECT_EQ(client.ExitCode(), keys::ClientExitStartup) << client.Output();
  EXPECT_NE(LogOf(dir).find("Erreur initialisation TCPClient"), std::string::npos) << LogOf(dir);
  EXPECT_TRUE(server.Finish(10000)) << server.Report();
}

TEST(ProgramStartup, FromTheHandOffFileToTheFirstPollThenAQuitRequest) {
  TempDir dir;
  TestServer server;
  auto world = StandardProgramWorld();
  PrepareClientFolder(dir.Path(), *world);
  server.Run(ServeProgram(world));

  ClientProcess client(ClientBinary(), dir.Path(), ProgramEnv(server.Port()));
  ASSERT_TRUE(WaitReceived(server, "66:", 20000)) << LogOf(dir) << client.Output();
  client.Terminate();  // the window system's quit request
  ASSERT_TRUE(client.Wait(10000)) << LogOf(dir);
  EXPECT_EQ(client.ExitCode(), 0) << LogOf(dir) << client.Output();
  EXPECT_TRUE(server.Finish(10000)) << server.Report();

  const auto got = server.Received();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front(), "clientco:compte,4" + std::string(keys::LoginIntegrity) + ",secret");
  EXPECT_EQ(Starting(got, "playerinfo:"), std::vector<std::string>{"playerinfo:Arthur,0"});
  EXPECT_EQ(Starting(got, "13:").size(), 1u);
  // The start-up pictures, none of which was there.
  const auto downloads = Starting(got, "do:");
  for (const char* item : {"do:Chipset\\heros.png", "do:Client\\System.png", "do:Client\\heal.png",
                           "do:Client\\mana.png", "do:Client\\SDL_Ob.dll", "do:Chipset\\pluie.png",
                           "do:Chipset\\neige.png", "do:Chipset\\brouillard.png"}) {
    EXPECT_NE(std::find(downloads.begin(), downloads.end(), item), downloads.end()) << item;
  }
  // The five tables under the server's names and the first map's files.
  auto asked = [&got](const std::string& item) {
    return std::any_of(got.begin(), got.end(), [&item](const std::string& m) {
      return (m.rfind("do:", 0) == 0 || m.rfind("ck:", 0) == 0) && m.find(item) != std::string::npos;
    });
  };
  for (const char* item : {"monde.prjc", "monde.prjs", "monde.obj", "monde.mon", "monde.magc", "Maps\\Depart.evn",
                           "Maps\\Depart.ev0", "Maps\\Depart.map", "Chipset\\Depart.blk", "Chipset\\Depart.png"}) {
    EXPECT_TRUE(asked(item)) << item;
  }
  // The first poll carries the name and map prefix and the direction.
  EXPECT_EQ(Starting(got, "66:").front(), "66:Arthur,0,2");
  // The default sheet was not needed.
  EXPECT_TRUE(Starting(got, "37:").empty());

  const std::string log = LogOf(dir);
  EXPECT_NE(log.find("Starting Application"), std::string::npos);
  EXPECT_NE(log.find("Terminating Application"), std::string::npos);
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  // The hand-off file is read once and deleted; the pictures are in the folder.
  EXPECT_FALSE(FileExists(dir / kHandOffFileName));
  EXPECT_TRUE(FileExists(dir / "System.png"));
  EXPECT_TRUE(FileExists(dir / "Chipset\\heros.png"));
  // The quick slots are written back; other lines stay where they were.
  const std::string ini = ReadFile(dir / "client.ini");
  EXPECT_EQ(ini.rfind("# written by the test\r\nServer=127.0.0.1\r\n", 0), 0u) << ini;
  EXPECT_NE(ini.find("AutreProgramme=garde"), std::string::npos);
  EXPECT_NE(ini.find("AM=0"), std::string::npos);
}

}  // namespace
}  // namespace qm::test
