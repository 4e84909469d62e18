// The real client program against a hostile game server: names that try to
// leave the client folder wherever a name arrives (tables, player data,
// messages, the map's event pages and their scripts, the chat's skin and
// sound changes), lengths and numbers at their limits, a connection cut at
// every step of the start-up, inside every answer and at every step of a
// download, and answers that never come to every blocking read. The client
// must never crash, never hang, never ask for or write a refused name, and
// never leave a cut-off download under its real name.
#include <dirent.h>
#include <SDL_net.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/state/game_state.h"
#include "client/windows/chat_commands.h"
#include "qm_keys.h"
#include "shared/connection.h"
#include "shared/item_names.h"
#include "tests/server/program_runner.h"
#include "tests/server/program_scenarios.h"
#include "tests/server/in_process_client.h"
#include "tests/server/scenario_helpers.h"
#include "tests/tools/chunk_stream.h"
#include "tests/tools/fake_clock.h"
#include "tests/tools/temp_dir.h"

namespace qm::test {
namespace {

// The client folder inside a folder of its own: a write that escapes the
// client folder shows as a second entry beside it.
class HostileServerTest : public ::testing::Test {
 protected:
  HostileServerTest() : dir(outer / "Client/") { ::mkdir(dir.c_str(), 0755); }

  std::vector<std::string> Beside() const {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(outer.Path().c_str())) {
      while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != ".." && n != "Client") names.push_back(n);
      }
      ::closedir(d);
    }
    return names;
  }
  std::string Log() const { return FileExists(dir + "client.log") ? ReadFile(dir + "client.log") : ""; }

  // The client with sound and music on, so their names are fetched too.
  void Prepare(const ProgramWorld& world, bool currentFiles = false) {
    ClientFolderOptions o;
    o.CurrentFiles = currentFiles;
    o.Ini = StandardIni();
    o.Ini.replace(o.Ini.find("Music=0"), 7, "Music=1");
    o.Ini.replace(o.Ini.find("Sound=0"), 7, "Sound=1");
    PrepareClientFolder(dir, world, o);
  }

  // Requests for items whose name holds `marker`.
  std::vector<std::string> AskedFor(const std::string& marker) const {
    std::vector<std::string> out;
    for (const std::string& m : server.Received()) {
      if ((StartsWith(m, "do:") || StartsWith(m, "ck:")) && m.find(marker) != std::string::npos) out.push_back(m);
    }
    return out;
  }

  // Asks the client program to end, as a player closing it would: it ends
  // without a signal and with 0.
  void EndByRequest(ClientProcess& client) {
    client.Terminate();
    ASSERT_TRUE(client.Wait(10000)) << Log();
    EXPECT_EQ(client.Signal(), 0) << client.Output();
    EXPECT_EQ(client.ExitCode(), 0) << Log() << client.Output();
  }

  // The client program against the running server until it ends: no
  // signal, 0 or the start-up's code, the end in its log; then every file
  // of the world's it kept is whole and nothing lies beside its folder.
  // `before` runs once the client has ended, before the server is finished.
  void RunToTheEnd(const ProgramWorld& world, const std::string& context, const std::function<void()>& before = {}) {
    ClientProcess client(ClientBinary(), dir, ProgramEnv(server.Port()));
    ASSERT_TRUE(client.Wait(40000)) << Log();
    EXPECT_EQ(client.Signal(), 0) << client.Output();
    const int code = client.ExitCode();
    EXPECT_TRUE(code == 0 || code == keys::ClientExitStartup) << code << Log() << client.Output();
    if (before) before();
    EXPECT_NE(Log().find("Terminating Application"), std::string::npos) << Log();
    server.Finish(10000);
    for (const auto& [item, bytes] : world.Link.Files) {
      const auto local = LocalItemName(item);
      if (local && FileExists(dir + *local)) {
        EXPECT_EQ(ReadFile(dir + *local).size(), bytes.size()) << item << context;
      }
    }
    EXPECT_EQ(Beside(), std::vector<std::string>{});
  }

  TempDir outer;
  std::string dir;
  TestServer server;
};

// Three ways out of the client folder: up, absolute (aimed at the folder
// beside it, so that a write would show), and down then up.
std::string Escape(int form, const TempDir& outer, const std::string& place) {
  switch (form) {
    case 0: return "../esc-" + place + ".png";
    case 1: return outer.Path() + "esc-" + place + ".png";
    default: return "Chipset/../../esc-" + place + ".png";
  }
}

class HostileNamesTest : public HostileServerTest, public ::testing::WithParamInterface<int> {};

// Every name the server hands over in tables, player data and messages is
// hostile; the game starts all the same, polls, and ends cleanly.
TEST_P(HostileNamesTest, NamesThatLeaveTheFolderAreNeitherAskedForNorWritten) {
  const int form = GetParam();
  auto world = StandardProgramWorld();
  auto esc = [&](const std::string& place) { return Escape(form, outer, place); };
  world->Map.Record.Musique = esc("music");
  world->Map.Fond = esc("background");
  world->Tables.Maps.clear();
  world->Tables.Fonds.clear();
  AddMapTables(world->Tables, world->Map, 0);
  MonsterFixture& rat = world->Tables.Monsters[0];
  rat.SonAttaque = esc("monster-attack");
  rat.SonBlessure = esc("monster-hurt");
  rat.SonConcentration = esc("monster-focus");
  MonsterFixture ghost = rat;
  ghost.Nom = "Spectre";
  ghost.Chipset = esc("monster-sheet");
  world->Tables.Monsters.push_back(ghost);
  world->Tables.Spells[0].Animation = esc("spell-animation");
  world->Tables.Spells[0].Son = esc("spell-sound");
  world->Link.Player.SonAttaque = esc("player-attack");
  world->Link.Player.SonBlessure = esc("player-hurt");
  world->Link.Player.SonConcentration = esc("player-focus");
  RefreshWorldFiles(*world);
  // The other players' sheets and sounds arrive in messages.
  world->Link.PollAnswers = {"63:Bob,12,12,1," + esc("other-sheet") + ",40," + esc("other-a") + "," +
                                 esc("other-b") + "," + esc("other-c") + ",Lames,0,0,|",
                             "4:Bob,12,13,2,0,5|", "OK"};
  Prepare(*world);
  server.Run(ServeProgram(world));

  ClientProcess client(ClientBinary(), dir, ProgramEnv(server.Port()));
  ASSERT_TRUE(WaitReceived(server, "66:", 30000, 4)) << Log() << client.Output();
  EndByRequest(client);
  EXPECT_TRUE(server.Finish(10000)) << server.Report();
  EXPECT_EQ(AskedFor("esc-"), std::vector<std::string>{});
  EXPECT_EQ(Beside(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Forms, HostileNamesTest, ::testing::Values(0, 1, 2));

// Names the start-up needs (the map, its tile set, the data prefix): the
// client refuses them, logs, and ends by itself with its start-up code. A
// tile set whose ".blk" name still comes out safe ("../x.png" gives ".blk")
// only loses its picture: that game runs without tiles.
struct FatalName {
  const char* place;
  int form;
  bool ends = true;
};

void PrintTo(const FatalName& c, std::ostream* os) { *os << c.place << " form " << c.form; }

class FatalNamesTest : public HostileServerTest, public ::testing::WithParamInterface<FatalName> {};

TEST_P(FatalNamesTest, TheClientEndsByItselfWithoutAskingOrWriting) {
  const FatalName& c = GetParam();
  auto world = StandardProgramWorld();
  const std::string name = Escape(c.form, outer, c.place);
  const std::string place = c.place;
  if (place == "map") {
    world->Map.Record.Nom = name;
    world->Link.Player.MapName = name;
    world->Link.LoginReply = LoginReplyText("0", "monde", "Arthur", name);
  } else if (place == "tileset") {
    world->Map.Record.Chipset = name;
  }
  world->Tables.Maps.clear();
  world->Tables.Fonds.clear();
  AddMapTables(world->Tables, world->Map, 0);
  RefreshWorldFiles(*world);
  if (place == "prefix") world->Link.LoginReply = LoginReplyText("0", name, "Arthur", "Depart");
  Prepare(*world);
  server.Run(ServeProgram(world));

  ClientProcess client(ClientBinary(), dir, ProgramEnv(server.Port()));
  if (c.ends) {
    ASSERT_TRUE(client.Wait(30000)) << Log();
    EXPECT_EQ(client.ExitCode(), keys::ClientExitStartup) << Log() << client.Output();
  } else {
    ASSERT_TRUE(WaitReceived(server, "66:", 30000, 2)) << Log() << client.Output();
    client.Terminate();
    ASSERT_TRUE(client.Wait(10000)) << Log();
    EXPECT_EQ(client.ExitCode(), 0) << Log() << client.Output();
  }
  EXPECT_EQ(client.Signal(), 0) << client.Output();
  EXPECT_NE(Log().find("ERROR"), std::string::npos) << Log();
  EXPECT_TRUE(server.Finish(10000)) << server.Report();
  EXPECT_EQ(AskedFor("esc-"), std::vector<std::string>{});
  EXPECT_EQ(Beside(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Places, FatalNamesTest,
                         ::testing::Values(FatalName{"map", 0}, FatalName{"map", 1}, FatalName{"tileset", 0, false},
                                           FatalName{"tileset", 1}, FatalName{"tileset", 2},
                                           FatalName{"prefix", 0}, FatalName{"prefix", 1}));

// Lengths and numbers at their limits, each hostile answer followed by a
// good one (three bad answers in a row would end the game, as they should).
TEST_F(HostileServerTest, LengthsAndNumbersAtTheirLimitsLeaveTheGameRunning) {
  auto world = StandardProgramWorld();
  const std::string longName(255, 'n'), tooLong(256, 'n');
  world->Link.LoginReply =
      LoginReplyText("0", "monde", "Arthur", std::string(5000, 'G'), "32767", std::string(5000, 'R'), "Depart");
  world->Link.Player.String1 = std::string(60000, 's');
  world->Link.Player.SonAttaque = "Sound\\" + tooLong + ".wav";
  RefreshWorldFiles(*world);
  const std::string big = std::to_string(INT_MAX), small = std::to_string(INT_MIN);
  std::string many;
  for (int i = 0; i < 20000; ++i) many += "4:Bob" + std::to_string(i % 50) + ",12,13,2,0,5|";
  world->Link.PollAnswers = {
      "63:" + longName + ",12,12,1,Chipset\\" + longName + ",40,a,b,c,Lames,0,0,|", "OK",
      "63:Bob," + big + "," + small + "," + big + ",Chipset\\" + tooLong + "," + small + ",a,b,c,G," + big + "," +
          small + "," + std::string(10000, 'g') + "|",
      "OK",
      many,
      "OK",
      // An answer as long as a frame may be.
      std::string(Connection::kMaxFrame - 3, 'x'),
      "OK",
      "OK"};
  Prepare(*world);
  server.Run(ServeProgram(world));

  ClientProcess client(ClientBinary(), dir, ProgramEnv(server.Port()));
  ASSERT_TRUE(WaitReceived(server, "66:", 60000, 10)) << Log() << client.Output();
  EndByRequest(client);
  EXPECT_TRUE(server.Finish(10000)) << server.Report();
  EXPECT_EQ(Beside(), std::vector<std::string>{});
}

// The connection cut at the n-th message the client sends: right away, or
// inside the answer (half a frame, a short checksum list, a chunk cut short,
// the player data without its block, half the class record).
struct Cut {
  int at;
  bool inside;
};

class CutConnectionTest : public HostileServerTest, public ::testing::WithParamInterface<Cut> {};

void AnswerPartly(Session& s, const std::string& msg) {
  if (StartsWith(msg, "do:")) {
    s.Int32(6056);
    s.Raw(std::string(1000, 'p'));
  } else if (StartsWith(msg, "ck:")) {
    s.Raw("\x01\x02");
  } else if (StartsWith(msg, "playerinfo:")) {
    s.StatusWord(1);
    s.Send("Depart|Chipset\\heros.png|||||||");
    s.Raw(std::string(500, '\0'));
  } else if (StartsWith(msg, "13:")) {
    s.Raw(std::string(400, '\0'));
  } else {
    // Half a frame.
    const std::string frame = EncodeFrame(ProgramKeyTable(), "0,monde,Arthur,Depart", 5, 3);
    s.Raw(frame.substr(0, frame.size() / 2));
  }
}

TEST_P(CutConnectionTest, TheClientEndsCleanlyAndKeepsNoCutOffFile) {
  const Cut& c = GetParam();
  auto world = StandardProgramWorld();
  auto count = std::make_shared<int>(0);
  world->OnMessage = [c, count](Session& s, const std::string& msg) {
    if ((*count)++ != c.at) return false;
    if (c.inside) AnswerPartly(s, msg);
    s.Conn().Close();
    return true;
  };
  Prepare(*world);
  server.Run(ServeProgram(world));
  // A cut during the start-up ends it with the start-up's code; during the
  // game, after the failed polls, as an ordinary end.
  RunToTheEnd(*world, " cut at " + std::to_string(c.at));
}

std::vector<Cut> EveryStep() {
  // The start-up sends about 20 messages before its first poll; a few polls more.
  std::vector<Cut> cuts;
  for (int at = 0; at < 26; ++at) {
    cuts.push_back({at, false});
    cuts.push_back({at, true});
  }
  return cuts;
}

INSTANTIATE_TEST_SUITE_P(Steps, CutConnectionTest, ::testing::ValuesIn(EveryStep()),
                         [](const ::testing::TestParamInfo<Cut>& p) {
                           return "At" + std::to_string(p.param.at) + (p.param.inside ? "Inside" : "Before");
                         });

// A poll answer that never comes: the game goes on drawing frames and still
// ends at once when asked to.
TEST_F(HostileServerTest, APollAnswerThatNeverComesLeavesTheClientResponsive) {
  auto world = StandardProgramWorld();
  world->OnMessage = [](Session&, const std::string& msg) { return StartsWith(msg, "66:"); };
  Prepare(*world);
  server.SetTimeout(60000);
  server.Run(ServeProgram(world));

  ClientProcess client(ClientBinary(), dir, ProgramEnv(server.Port()));
  ASSERT_TRUE(WaitReceived(server, "66:", 30000)) << Log() << client.Output();
  EXPECT_FALSE(client.Wait(3000)) << "the client ended while it waited: " << Log();
  EndByRequest(client);
  EXPECT_EQ(Beside(), std::vector<std::string>{});
}

// The map's event file and the scripts in it: a page whose sheet leaves the
// folder, and an automatic script that plays, changes and fetches such names
// (the server accepting every sound change); a later message changes another
// player's sheet to such a name. The script runs (its sound change reaches
// the server), nothing is asked for or written, and the game goes on.
TEST_P(HostileNamesTest, EventFilesAndScriptsNeitherAskForNorWriteNamesThatLeaveTheFolder) {
  const int form = GetParam();
  auto world = StandardProgramWorld();
  auto esc = [&](const std::string& place) { return Escape(form, outer, place); };
  PageFixture page;
  page.Name = "Piege";
  page.CaseX = 6;
  page.CaseY = 6;
  page.Chipset = esc("event-sheet");
  page.Conditions = {"Auto une seul fois"};
  page.Commands = {"PlaySound('" + esc("script-sound") + "')", "PlayMusic('" + esc("script-music") + "')",
                   "ChangeSkin('" + esc("script-skin") + "')", "ChBlessure('" + esc("script-hurt") + "')",
                   "ChAttaque('" + esc("script-attack") + "')"};
  world->Map.Pages = {page};
  world->Tables.Maps.clear();
  world->Tables.Fonds.clear();
  AddMapTables(world->Tables, world->Map, 0);
  RefreshWorldFiles(*world);
  world->Link.PollAnswers = {"63:Bob,12,12,1,Chipset\\heros.png,40,a,b,c,Lames,0,0,|", "4:Bob,12,13,2,0,5|",
                             "122:Bob,0," + esc("other-new-sheet") + "|", "OK"};
  world->OnMessage = [](Session& s, const std::string& msg) {
    if (!StartsWith(msg, "229:") && !StartsWith(msg, "232:")) return false;
    s.Int32(1);
    return true;
  };
  Prepare(*world);
  server.Run(ServeProgram(world));

  ClientProcess client(ClientBinary(), dir, ProgramEnv(server.Port()));
  ASSERT_TRUE(WaitReceived(server, "229:", 30000)) << Log() << client.Output();
  ASSERT_TRUE(WaitReceived(server, "66:", 30000, 5)) << Log() << client.Output();
  EndByRequest(client);
  EXPECT_TRUE(server.Finish(10000)) << server.Report();
  EXPECT_EQ(AskedFor("esc-"), std::vector<std::string>{});
  EXPECT_EQ(Beside(), std::vector<std::string>{});
  EXPECT_NE(Log().find("Nom de fichier refus"), std::string::npos) << Log();
}

// The chat's skin and sound changes name a file the player typed; a server
// that accepts every change gets no request for a name that leaves the
// folder, and nothing is written outside it. (A backslash is an ordinary
// character of a local file name, so only "/" forms and ".." leave it.)
TEST_F(HostileServerTest, ChatChangesNeverAskForNamesThatLeaveTheFolder) {
  static const bool netReady = SDLNet_Init() == 0;
  ASSERT_TRUE(netReady);
  server.Run([](Session& s) {
    std::string msg;
    while (NextRequest(s, msg)) s.Int32(1);
  });
  FakeClock clock;
  ResetClientGlobals();
  Game.Clk = &clock;
  Game.AppDir = dir;
  Game.MsgPrefix = "Arthur,0,";
  Game.Link = std::make_unique<Connection>(ConnectSdlNet("127.0.0.1", server.Port()), clock);
  Game.Link->SetReceiveTimeout(5000);
  Game.Link->SetReadPause(0);
  for (const char* command : {"/skin ", "/sndatt ", "/sndwnd ", "/sndmag "}) {
    for (const std::string& name : std::vector<std::string>{"../esc-chat.png", "x/../../../esc-chat.png",
                                                            outer.Path() + "esc-chat.png", ".."}) {
      GereCommandeChat(command + name);
    }
  }
  Game.Link->Close();
  ResetClientGlobals();
  EXPECT_TRUE(server.Finish(10000)) << server.Report();
  for (const std::string& m : server.Received()) EXPECT_EQ(m.find("esc-"), std::string::npos) << m;
  EXPECT_EQ(Beside(), std::vector<std::string>{});
}

// A connection cut at every step of a download: before any byte of the
// answer, inside and after the first chunk's length, inside, at the end of
// and after the first chunk, inside the second, and just before the closing
// zero; for the start-up's first download and for a sheet fetched in the
// game. The client ends cleanly and keeps no cut-off file under its name.
struct DownloadCut {
  bool inGame;
  std::size_t at;  // bytes of the answer sent before the cut
};

void PrintTo(const DownloadCut& c, std::ostream* os) { *os << (c.inGame ? "game " : "start-up ") << c.at; }

class CutDownloadTest : public HostileServerTest, public ::testing::WithParamInterface<DownloadCut> {};

TEST_P(CutDownloadTest, TheClientEndsCleanlyAndKeepsNoCutOffFile) {
  const DownloadCut c = GetParam();
  auto world = StandardProgramWorld();
  const std::string sheet = "Chipset\\autre.png";
  world->Link.Files[sheet] = std::string(9000, 'a');  // two chunks
  if (c.inGame) {
    world->Link.PollAnswers = {"63:Bob,12,12,1," + sheet + ",40,a,b,c,Lames,0,0,|", "OK"};
  }
  auto cutDone = std::make_shared<bool>(false);
  // The files by reference: the world owns this handler, so holding the
  // world itself would keep both alive for ever.
  world->OnMessage = [c, sheet, files = &world->Link.Files, cutDone](Session& s, const std::string& msg) {
    if (*cutDone || !StartsWith(msg, "do:") || (c.inGame && msg != "do:" + sheet)) return false;
    *cutDone = true;
    const auto f = files->find(msg.substr(3));
    const std::string answer = ChunkStream(f == files->end() ? std::string() : f->second);
    s.Raw(answer.substr(0, std::min(c.at, answer.size() - 1)));
    s.Conn().Close();
    return true;
  };
  Prepare(*world);
  server.Run(ServeProgram(world));

  RunToTheEnd(*world, "", [&] {
    EXPECT_TRUE(*cutDone) << Log();
    EXPECT_NE(Log().find("ERROR"), std::string::npos) << Log();
  });
}

std::vector<DownloadCut> EveryDownloadStep() {
  std::vector<DownloadCut> cuts;
  for (bool inGame : {false, true}) {
    for (std::size_t at : {0, 2, 4, 5, 3000, 6059, 6060, 6062, 6064, 6100, 9011}) cuts.push_back({inGame, at});
  }
  return cuts;
}

INSTANTIATE_TEST_SUITE_P(Steps, CutDownloadTest, ::testing::ValuesIn(EveryDownloadStep()),
                         [](const ::testing::TestParamInfo<DownloadCut>& p) {
                           return std::string(p.param.inGame ? "Game" : "Startup") + std::to_string(p.param.at);
                         });

// An answer that never comes to each request that waits for one: the login,
// the player data, the class record, the first checksum list and download of
// the start-up, a server variable a page condition needs (asked during the
// start-up), and a script's sound change. With a short silence limit each
// read fails after it like a closed connection, with a log line; the
// start-up ends, the game ends after its failed polls or goes on; nothing
// hangs.
struct Silence {
  const char* head;
  bool startup;       // the start-up ends with its code
  bool currentFiles;  // every file already there, so that the start-up asks for checksums
};

void PrintTo(const Silence& c, std::ostream* os) { *os << c.head; }

class SilentServerTest : public HostileServerTest, public ::testing::WithParamInterface<Silence> {};

TEST_P(SilentServerTest, EveryBlockingReadEndsWithALogLine) {
  const Silence c = GetParam();
  auto world = StandardProgramWorld();
  PageFixture sign;
  sign.Name = "Panneau";
  sign.CaseX = 6;
  sign.CaseY = 6;
  sign.Conditions = {"Serveur[Panneau]=1"};
  PageFixture signDown = sign;
  signDown.Conditions.clear();
  PageFixture sound = sign;
  sound.Name = "Cloche";
  sound.CaseX = 7;
  sound.Conditions = {"Auto une seul fois"};
  sound.Commands = {"ChAttaque('Sound\\cloche.wav')"};
  world->Map.Pages = {sign, signDown, sound};
  world->Tables.Maps.clear();
  world->Tables.Fonds.clear();
  AddMapTables(world->Tables, world->Map, 0);
  RefreshWorldFiles(*world);
  const std::string head = c.head;
  auto silent = std::make_shared<bool>(false);
  world->OnMessage = [head, silent](Session& s, const std::string& msg) {
    if (StartsWith(msg, head) && !*silent) {
      *silent = true;  // never answered
      return true;
    }
    if (StartsWith(msg, "102:")) {
      s.Send("1");
      return true;
    }
    if (StartsWith(msg, "229:")) {
      s.Int32(0);
      return true;
    }
    return false;
  };
  Prepare(*world, c.currentFiles);
  server.SetTimeout(60000);
  server.Run(ServeProgram(world));

  auto env = ProgramEnv(server.Port());
  env.push_back({"QM_SERVER_SILENCE_MS", "400"});
  ClientProcess client(ClientBinary(), dir, env);
  if (c.startup) {
    ASSERT_TRUE(client.Wait(20000)) << Log();
    EXPECT_EQ(client.ExitCode(), keys::ClientExitStartup) << Log() << client.Output();
  } else if (!client.Wait(20000)) {
    // Still playing: it must still be responsive.
    client.Terminate();
    ASSERT_TRUE(client.Wait(10000)) << Log();
    EXPECT_EQ(client.ExitCode(), 0) << Log() << client.Output();
  } else {
    EXPECT_EQ(client.ExitCode(), 0) << Log() << client.Output();
  }
  EXPECT_EQ(client.Signal(), 0) << client.Output();
  EXPECT_TRUE(*silent) << head << " was never sent\n" << Log();
  EXPECT_NE(Log().find("ERROR"), std::string::npos) << Log();
  EXPECT_NE(Log().find("Terminating Application"), std::string::npos) << Log();
  server.Finish(10000);
  EXPECT_EQ(Beside(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Reads, SilentServerTest,
                         ::testing::Values(Silence{"clientco:", true, false}, Silence{"playerinfo:", true, false},
                                           Silence{"13:", true, false}, Silence{"ck:", true, true},
                                           Silence{"do:", true, false}, Silence{"102:", true, false},
                                           Silence{"229:", false, false}),
                         [](const ::testing::TestParamInfo<Silence>& p) {
                           std::string name;
                           for (const char* ch = p.param.head; *ch; ++ch)
                             if (std::isalnum(static_cast<unsigned char>(*ch))) name += *ch;
                           return "After" + name;
                         });

}  // namespace
}  // namespace qm::test
