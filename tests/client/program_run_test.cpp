// The real client program in a temporary client folder under the dummy
// drivers against the test server: the start-up failures with their log
// lines and exit codes, the frame capture, characters brought by the polls,
// answers with bad fields, the death with its respawn and the admin
// teleport.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <thread>

#include "qm_keys.h"
#include "shared/net_error.h"
#include "shared/handoff_file.h"
#include "shared/message_token.h"
#include "tests/server/dispatch_scenarios.h"
#include "tests/server/program_runner.h"
#include "tests/server/program_scenarios.h"
#include "tests/tools/picture_fixtures.h"
#include "tests/tools/temp_dir.h"

namespace qm::test {
namespace {

// Time allowed for the client's start-up, used by the waits for the first poll and for the first
// capture file.
constexpr std::uint32_t kStartMs = 30000;

// Keeps the messages, in their order, whose text begins with `head`; rfind from position 0 can
// only match at the start, so it tests a prefix.
std::vector<std::string> Starting(const std::vector<std::string>& all, const std::string& head) {
  std::vector<std::string> out;
  for (const auto& m : all)
    if (m.rfind(head, 0) == 0) out.push_back(m);
  return out;
}

// Checks every 10 ms until the file exists; returns false once the steady-clock deadline passes
// with the file still absent.
bool WaitFile(const std::string& path, std::uint32_t ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!FileExists(path)) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Replaces the first occurrence only; when `from` is absent the text comes back unchanged.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class ProgramRunTest : public ::testing::Test {
 protected:
  // Each test gets a fresh world, so edits to its link or handlers never carry over to the next
  // test.
  void SetUp() override { world = StandardProgramWorld(); }

  // Fills the folder, serves the world (unless told not to) and starts the client.
  void Launch(const ClientFolderOptions& options = {}, std::vector<std::pair<std::string, std::string>> env = {},
              bool serve = true) {
    // The folder is filled and the server started before the client process is created.
    PrepareClientFolder(dir.Path(), *world, options);
    if (serve) server.Run(ServeProgram(world));
    // A nonzero `port` overrides the server's, so the client can be pointed at a port nothing
    // serves.
    auto all = ProgramEnv(port ? port : server.Port());
    // The extra variables are appended after the standard ones from ProgramEnv.
    all.insert(all.end(), env.begin(), env.end());
    client = std::make_unique<ClientProcess>(ClientBinary(), dir.Path(), all);
  }
  // Waits for the end of the client (killing it after the time allowed).
  void End(std::uint32_t ms = 20000) {
    // Wait returns false when the time runs out; the client is then killed so it does not outlive
    // the test, and the log goes into the failure.
    if (!client->Wait(ms)) {
      client->Kill();
      ADD_FAILURE() << "the client did not end\n" << Log();
    }
  }
  // A missing log reads as empty, so the checks on its lines fail instead of reading a file that
  // is not there.
  std::string Log() const { return FileExists(dir / "client.log") ? ReadFile(dir / "client.log") : ""; }
  std::size_t Count(const std::string& text) const {
    const std::string log = Log();
    std::size_t n = 0;
    // The search resumes one character after each hit, so overlapping hits count: "aa" in "aaa"
    // counts 2.
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }

  TempDir dir;
  std::shared_ptr<ProgramWorld> world;
  TestServer server;
  std::uint16_t port = 0;  // another port than the server's
  std::unique_ptr<ClientProcess> client;
};

struct FailureCase {
  const char* name;
  // Edits the world, the folder options and the extra environment before the launch.
  std::function<void(ProgramWorld&, ClientFolderOptions&, std::vector<std::pair<std::string, std::string>>&)> stage;
  // Also decides whether the server serves a session at all and whether its Finish is checked.
  bool connects;         // the client reaches the server
  int exitCode;
  const char* logged;    // an error line; null: the end is silent
};

class StartupFailureTest : public ProgramRunTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StartupFailureTest, EndsWithItsLineAndANonZeroExitCode) {
  const FailureCase& c = GetParam();
  ClientFolderOptions options;
  std::vector<std::pair<std::string, std::string>> env;
  c.stage(*world, options, env);
  if (std::string(c.name) == "serverDown") {
    // `gone` lives only in this block; its port is taken while it exists, and nothing serves that
    // port when the client starts.
    TestServer gone;
    port = gone.Port();  // closed when it goes
  }
  // Cases that end before reaching the server run with no session served.
  Launch(options, env, c.connects);
  End();
  EXPECT_EQ(client->ExitCode(), c.exitCode) << Log() << client->Output();
  const std::string log = Log();
  // The start and end lines are expected even when the start-up fails.
  EXPECT_NE(log.find("Starting Application"), std::string::npos) << log;
  EXPECT_NE(log.find("Terminating Application"), std::string::npos) << log;
  if (c.logged) {
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  } else {
    // A case with no expected line must log no ERROR at all.
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  }
  // The hand-off file never survives a start.
  EXPECT_FALSE(FileExists(dir / kHandOffFileName));
  if (c.connects) {
    // Only connecting cases ran a session, so only they can be finished.
    EXPECT_TRUE(server.Finish(10000)) << server.Report();
  }
}

using Env = std::vector<std::pair<std::string, std::string>>;

// Each case's name becomes its test name through the last lambda.
INSTANTIATE_TEST_SUITE_P(
    Table, StartupFailureTest,
    ::testing::Values(
        FailureCase{"noHandOff", [](ProgramWorld&, ClientFolderOptions& o, Env&) { o.HandOff = false; }, false,
                    keys::ClientExitStartup, nullptr},
        FailureCase{"serverDown", [](ProgramWorld&, ClientFolderOptions&, Env&) {}, false, keys::ClientExitStartup,
                    "Impossible de se connecter au serveur IN : Initialisation"},
        FailureCase{"loginRefused", [](ProgramWorld& w, ClientFolderOptions&, Env&) {
                      // The login reply is "0" and the character name is cleared.
                      w.Link.LoginReply = "0";
                      w.Link.CharacterName.clear();
                    },
                    true, keys::ClientExitStartup, "Erreur l'utilisateur ne peut se logger IN : Initialisation"},
        FailureCase{"badSetting",
                    [](ProgramWorld&, ClientFolderOptions& o, Env&) {
                      o.Ini = Replace(StandardIni(), "FullScreen=0", "FullScreen=oui");
                    },
                    false, keys::ClientExitStartup, "Erreur de lecture de client.ini"},
        FailureCase{"noSettingsFile", [](ProgramWorld&, ClientFolderOptions& o, Env&) { o.Ini.clear(); }, false,
                    keys::ClientExitStartup, "Erreur de lecture de client.ini"},
        FailureCase{"zoomWithoutScreenSize",
                    [](ProgramWorld&, ClientFolderOptions& o, Env&) {
                      o.Ini = Replace(StandardIni(), "Zoom=1", "Zoom=0");
                      o.Width = "large";
                    },
                    false, keys::ClientExitStartup, nullptr},
        FailureCase{"windowTooLarge",
                    [](ProgramWorld&, ClientFolderOptions& o, Env&) {
                      o.Ini = Replace(StandardIni(), "Zoom=1", "Zoom=40");
                    },
                    false, keys::ClientExitStartup, "Erreur initialisation driver video  IN : Initialisation"},
        FailureCase{"soundWithoutAudioDevice",
                    [](ProgramWorld&, ClientFolderOptions& o, Env& env) {
                      o.Ini = Replace(StandardIni(), "Sound=0", "Sound=1");
                      env.push_back({"SDL_AUDIODRIVER", "aucun"});
                    },
                    false, keys::ClientExitStartup, "Erreur Initalisation son IN : Initialisation"},
        FailureCase{"noServerName",
                    [](ProgramWorld&, ClientFolderOptions& o, Env&) {
                      o.Ini = Replace(StandardIni(), "Server=127.0.0.1", "Server=");
                    },
                    false, keys::ClientExitStartup, "Erreur Initalisation reseau IN : Initialisation"},
        FailureCase{"noPlayerSheet",
                    [](ProgramWorld& w, ClientFolderOptions&, Env&) {
                      w.Link.Files.erase("Chipset\\heros.png");
                      w.Link.Files.erase("Chipset\\guerrier01.png");
                    },
                    true, keys::ClientExitStartup, "Impossible d'initialiser surface joueur IN : Initialisation"},
        FailureCase{"classRecordCutShort",
                    [](ProgramWorld& w, ClientFolderOptions&, Env&) {
                      w.OnMessage = [](Session& s, const std::string& msg) {
                        // Every message that does not begin with "13:" gets false; the first "13:"
                        // gets a short record and a closed connection.
                        if (msg.rfind("13:", 0) != 0) return false;
                        s.Raw("short");
                        s.Conn().Close();
                        return true;
                      };
                    },
                    true, keys::ClientExitStartup, "Erreur de lecture de la classe : "},
        FailureCase{"classRecordNeverComes",
                    [](ProgramWorld& w, ClientFolderOptions&, Env& env) {
                      // The client's environment gets QM_SERVER_SILENCE_MS=300, and each "13:"
                      // message is taken with true but never answered.
                      env.push_back({"QM_SERVER_SILENCE_MS", "300"});
                      w.OnMessage = [](Session&, const std::string& msg) { return msg.rfind("13:", 0) == 0; };
                    },
                    true, keys::ClientExitStartup, "Erreur de lecture de la classe : "}),
    [](const auto& info) { return std::string(info.param.name); });

// The aged hand-off file: the same table, with the file older than a minute.
TEST_F(ProgramRunTest, AHandOffFileOlderThanAMinuteEndsSilently) {
  // No session is served here; the hand-off file is made 61 seconds old before the client starts.
  PrepareClientFolder(dir.Path(), *world);
  AgeFile(dir / kHandOffFileName, 61);
  client = std::make_unique<ClientProcess>(ClientBinary(), dir.Path(), ProgramEnv(server.Port()));
  End();
  EXPECT_EQ(client->ExitCode(), keys::ClientExitStartup);
  EXPECT_EQ(Log().find("ERROR"), std::string::npos) << Log();
  EXPECT_FALSE(FileExists(dir / kHandOffFileName));
}

TEST_F(ProgramRunTest, TheDefaultSheetStandsInAndTheServerIsTold) {
  // Only heros.png is removed; guerrier01.png stays in the link's files, and the 37: message names
  // it.
  world->Link.Files.erase("Chipset\\heros.png");
  Launch();
  // The first poll "66:" marks the end of the start-up; Terminate then sends the quit request,
  // which should end with exit code 0.
  ASSERT_TRUE(WaitReceived(server, "66:", kStartMs)) << Log();
  client->Terminate();
  End();
  EXPECT_EQ(client->ExitCode(), 0) << Log();
  EXPECT_TRUE(server.Finish(10000)) << server.Report();
  // Exactly one 37: message must have been sent.
  EXPECT_EQ(Starting(server.Received(), "37:"), std::vector<std::string>{"37:Arthur,0,Chipset\\guerrier01.png"});
}

TEST_F(ProgramRunTest, WithSoundAndMusicOffNoAudioDeviceIsNeeded) {
  // SDL_AUDIODRIVER names no audio driver, while the standard settings keep Sound=0.
  Launch({}, {{"SDL_AUDIODRIVER", "aucun"}});
  ASSERT_TRUE(WaitReceived(server, "66:", kStartMs)) << Log() << client->Output();
  client->Terminate();
  End();
  EXPECT_EQ(client->ExitCode(), 0) << Log();
  EXPECT_TRUE(server.Finish(10000)) << server.Report();
}

TEST_F(ProgramRunTest, TheCaptureSavesTheFrameAndTheStateAtTheLaunchersScreenSize) {
  ClientFolderOptions options;
  // With Zoom=0 the launcher's 1280 by 960 screen size is used.
  options.Ini = Replace(StandardIni(), "Zoom=1", "Zoom=0");
  options.Width = "1280";
  options.Height = "960";
  // "{frame}" in the paths becomes the captured frame number, giving state5.txt and frame5.bmp.
  Launch(options, {{"QM_CAPTURE_FRAME", "5"},
                   {"QM_CAPTURE_PATH", dir / "frame{frame}.bmp"},
                   {"QM_CAPTURE_DUMP", dir / "state{frame}.txt"}});
  // The dump is awaited first with the start-up time; the picture then gets 5 seconds more.
  ASSERT_TRUE(WaitFile(dir / "state5.txt", kStartMs)) << Log() << client->Output();
  ASSERT_TRUE(WaitFile(dir / "frame5.bmp", 5000));
  client->Terminate();
  End();
  EXPECT_EQ(client->ExitCode(), 0) << Log();
  EXPECT_TRUE(server.Finish(10000)) << server.Report();

  const std::string dump = ReadFile(dir / "state5.txt");
  EXPECT_NE(dump.find("frame 5\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Zoom 3\n"), std::string::npos) << dump;  // 1280 x 960: both comparisons strict
  EXPECT_NE(dump.find("sprite ID=1 "), std::string::npos) << dump;

  SDL_Surface* shot = SDL_LoadBMP((dir / "frame5.bmp").c_str());
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, 1280);
  EXPECT_EQ(shot->h, 960);
  // The black bars of the centred picture, and the player's frame (sheet
  // column 1, row 2: the walking frame facing down) in the middle of it.
  auto rgb = [&](int x, int y) {
    // The surface is locked while its pixel memory is read; memcpy copies BytesPerPixel bytes into
    // `pixel`, so formats narrower than 32 bits are read too, and SDL_GetRGB decodes them with the
    // surface format.
    SDL_LockSurface(shot);
    const auto* row = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch;
    Uint32 pixel = 0;
    std::memcpy(&pixel, row + x * shot->format->BytesPerPixel, shot->format->BytesPerPixel);
    SDL_UnlockSurface(shot);
    SDL_Color c{};
    SDL_GetRGB(pixel, shot->format, &c.r, &c.g, &c.b);
    return c;
  };
  const SDL_Color bar = rgb(10, 500);
  // A channel sum of 0 means pure black.
  EXPECT_EQ(bar.r + bar.g + bar.b, 0);
  const int z = 3;
  // A 320 by 240 picture zoomed 3 times is 960 by 720, leaving 160 px bars at the sides and 120 px
  // at the top and bottom, so the point is (160 + 168*3, 120 + 112*3) = (664, 456).
  const SDL_Color body = rgb(160 + (156 + 12) * z, 120 + (96 + 16) * z);
  // 1 + 2*6 + 1 gives palette index 14.
  const Rgb want = FixturePalette()[1 + 2 * 6 + 1];
  // Each channel may differ by 8 from the palette colour.
  EXPECT_NEAR(body.r, want.r, 8);
  EXPECT_NEAR(body.g, want.g, 8);
  EXPECT_NEAR(body.b, want.b, 8);
  SDL_FreeSurface(shot);
}

TEST_F(ProgramRunTest, PollAnswersBringPlayersAndMonstersAndTakeThemAway) {
  PlayerDescription bob;
  bob.Name = "Bob";
  bob.X = 14;
  bob.Y = 12;
  // Poll answers in order: Bob, his move and a monster; Bob leaving; two plain OKs; then
  // "disconnect".
  world->Link.PollAnswers = {
      MsgDescription(bob) + MsgPlayerMoves("Bob", 14, 12, 1, 50, 30) + MsgMonsterMoves("Rat\\1", 8, 9),
      MsgLeaves("Bob"), "OK", "OK", MsgWord("disconnect")};
  // Quick slots: an object the player does not carry and a spell he does not
  // know are cleared at start-up; the object he carries stays.
  world->Link.Player.Inventaire[3] = 1;
  ClientFolderOptions options;
  // AO goes from 0 to 2, ZM from 0 to 1 and EO from 0 to 1; after the run AO and ZM are back to 0
  // and EO stays 1.
  options.Ini = Replace(Replace(Replace(StandardIni(), "AO=0", "AO=2"), "ZM=0", "ZM=1"), "EO=0", "EO=1");
  // Frames 12 and 64 are dumped; no picture path is given.
  Launch(options, {{"QM_CAPTURE_FRAME", "12,64"}, {"QM_CAPTURE_DUMP", dir / "state{frame}.txt"}});
  ASSERT_TRUE(WaitFile(dir / "state64.txt", kStartMs)) << Log() << client->Output();
  // No Terminate here: the "disconnect" answer must end the client on its own.
  End();
  EXPECT_EQ(client->ExitCode(), 0) << Log();  // "disconnect" ends the game
  EXPECT_TRUE(server.Finish(10000)) << server.Report();

  const std::string early = ReadFile(dir / "state12.txt");
  EXPECT_NE(early.find("sprite ID=2 "), std::string::npos) << early;
  EXPECT_NE(early.find(" name=Bob"), std::string::npos) << early;
  EXPECT_NE(early.find("sprite ID=6 "), std::string::npos) << early;
  const std::string late = ReadFile(dir / "state64.txt");
  // By frame 64 Bob's sprite is gone, while sprite 6 is still there.
  EXPECT_EQ(late.find(" name=Bob"), std::string::npos) << late;
  EXPECT_NE(late.find("sprite ID=6 "), std::string::npos) << late;
  EXPECT_EQ(Count("ERROR"), 0u) << Log();
  // The quick slots went back into client.ini in place, the other lines kept.
  const std::string ini = ReadFile(dir / "client.ini");
  EXPECT_NE(ini.find("\r\nAO=0\r\nAM=0\r\nZO=0\r\nZM=0\r\nEO=1\r\nEM=0\r\nAutreProgramme=garde\r\n"),
            std::string::npos)
      << ini;
}

TEST_F(ProgramRunTest, ABadFieldDropsTheRestOfItsAnswerAndThreeInARowEndTheGame) {
  // The server sends the three answers at the first poll, so each one is
  // already waiting when its poll step looks, however loaded the machine (a
  // step that finds none waiting starts the count afresh).
  const std::string bad = "95:quatre,1|" + MsgWord("disconnect");
  // The deque sits behind a shared_ptr so the handler's copies share one queue; `polls` is the
  // handler's own counter, changed through `mutable`.
  auto answers = std::make_shared<std::deque<std::string>>(std::deque<std::string>{bad, bad, bad});
  world->OnMessage = [answers, polls = 0](Session& s, const std::string& msg) mutable {
    if (msg.rfind("66:", 0) != 0) return false;
    if (++polls == 1) {
      // All three answers go out on the first poll and are popped as they are sent.
      for (; !answers->empty(); answers->pop_front()) s.Send(answers->front());
      return true;
    }
    try {
      // Later polls get "OK"; a NetError from a connection the client has already closed is
      // swallowed.
      s.Send("OK");
    } catch (const qm::NetError&) {
      // The client may already have ended the game on the third failure.
    }
    return true;
  };
  Launch();
  // Three failing poll steps need more time than a plain start, so the wait is 60 seconds.
  End(60000);
  EXPECT_EQ(client->ExitCode(), 0) << Log();
  EXPECT_TRUE(server.Finish(10000)) << server.Report();
  // Had "disconnect" after the bad field been handled, the first answer
  // would have ended the game; the third failure in a row did.
  EXPECT_EQ(Count("Erreur dans la boucle GereMsg IN : Client"), 3u) << Log();
  // The game ended at the third poll, so exactly three polls reached the server.
  EXPECT_EQ(Starting(server.Received(), "66:").size(), 3u);
}

TEST_F(ProgramRunTest, DeathRespawnAfter600FramesThenAnAdminTeleport) {
  // A single poll answer that starts the death; the 12,14 and Depart in it come back in the
  // respawn message.
  world->Link.PollAnswers = {"9:Depart,12,14,5,7,3|"};
  int loaded = 0;
  // `loaded` counts the "196:" messages: the first is answered with the admin teleport to (5, 7)
  // on Depart, and every later one with "OK".
  world->OnMessage = [&loaded](Session& s, const std::string& msg) {
    if (msg.rfind("196:", 0) != 0) return false;
    s.Send(++loaded == 1 ? MsgGoAdmin("Depart", 5, 7) : "OK");
    return true;
  };
  Launch();
  // Waits for the second "196:", after the teleport; up to 60 seconds, since the respawn alone
  // takes about 600 frames.
  ASSERT_TRUE(WaitReceived(server, "196:", 60000, 2)) << Log() << client->Output();
  client->Terminate();
  End();
  EXPECT_EQ(client->ExitCode(), 0) << Log();
  EXPECT_TRUE(server.Finish(10000)) << server.Report();

  MessageToken token;
  // A fresh MessageToken is expected to give the same sequence as the client's, so the first value
  // belongs on the respawn (34:) and the second on the teleport (211:).
  const std::uint32_t first = token.Next(), second = token.Next();
  const auto got = server.Received();
  const auto respawn = std::find(got.begin(), got.end(), "34:Arthur,0,2," + std::to_string(first) + ",12,14,0,Depart");
  ASSERT_NE(respawn, got.end()) << Log();
  // About 600 frames of polls (one answer every 17 frames) lie between.
  const auto polls = std::count_if(got.begin(), respawn, [](const std::string& m) { return m.rfind("66:", 0) == 0; });
  EXPECT_GE(polls, 25);
  EXPECT_LE(polls, 40);
  // The order is checked by searching from each found message: respawn, a load, the teleport, then
  // another load.
  const auto firstLoad = std::find(respawn, got.end(), "196:Arthur,0,2");
  ASSERT_NE(firstLoad, got.end());
  const auto teleport =
      std::find(firstLoad, got.end(), "211:Arthur,0,0," + std::to_string(second) + ",5,7,0,Depart");
  ASSERT_NE(teleport, got.end()) << Log();
  EXPECT_NE(std::find(teleport, got.end(), "196:Arthur,0,2"), got.end());
}

}  // namespace
}  // namespace qm::test
