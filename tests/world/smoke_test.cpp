// The whole chain, as the main command runs it: qm_world_gen writes the demo
// world, qm_world_server serves it on a loopback address, the launcher's
// logic brings a fresh program folder up to date from it (the signed client
// program included) and starts the client program, which logs in and draws
// the first map. A captured frame must show the map's tiles where they
// belong and the player at its place.
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "launcher/core/launcher.h"
#include "launcher/core/net_starter.h"
#include "launcher/core/process_start.h"
#include "shared/ini_file.h"
#include "tests/launcher/launcher_fixture.h"
#include "tests/tools/demo_pictures.h"
#include "tests/tools/demo_world.h"
#include "tests/tools/map_fixtures.h"
#include "tests/tools/temp_dir.h"

extern char** environ;

namespace qm::test {
namespace {

bool WaitFor(const std::function<bool()>& condition, int ms) {
  for (int t = 0; t < ms; t += 20) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

// A program started with its output going to a file; ended by the guard.
class Child {
 public:
  Child(std::vector<std::string> args, const std::string& outputFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() { Stop(); }
  bool Started() const { return pid_ > 0; }
  bool Running() {
    if (pid_ <= 0) return false;
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    return true;
  }
  // SIGTERM, then SIGKILL when it does not end within two seconds.
  int Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      if (!WaitFor([this] { return !Running(); }, 2000)) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
        pid_ = -1;
      }
    }
    return status_;
  }
  int Wait(int ms) {
    WaitFor([this] { return !Running(); }, ms);
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int status_ = -1;
};

// A loopback address of our own, so that the fixed port 4468 never meets
// another test's server.
std::string OwnLoopbackHost() { return "127.0.0." + std::to_string(2 + ::getpid() % 250); }

struct SpriteBox {
  int x = 0, y = 0, w = 0, h = 0, id = 0;
};

struct Dump {
  std::map<std::string, std::string> values;
  std::vector<SpriteBox> sprites;
};

Dump ReadDump(const std::string& text) {
  Dump d;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("sprite ", 0) == 0) {
      SpriteBox b;
      std::istringstream words(line.substr(7));
      std::string w;
      while (words >> w) {
        const auto eq = w.find('=');
        if (eq == std::string::npos) continue;
        const std::string k = w.substr(0, eq);
        const int v = std::atoi(w.c_str() + eq + 1);
        if (k == "ID") b.id = v;
        if (k == "X") b.x = v;
        if (k == "Y") b.y = v;
        if (k == "W") b.w = v;
        if (k == "H") b.h = v;
      }
      d.sprites.push_back(b);
    } else if (const auto sp = line.find(' '); sp != std::string::npos) {
      d.values[line.substr(0, sp)] = line.substr(sp + 1);
    }
  }
  return d;
}

Rgb PixelAt(SDL_Surface* s, int x, int y) {
  const int bpp = s->format->BytesPerPixel;
  const std::uint8_t* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * bpp;
  Uint32 v = 0;
  switch (bpp) {
    case 1: v = *p; break;
    case 2: v = *reinterpret_cast<const Uint16*>(p); break;
    case 3: v = static_cast<Uint32>(p[0] | (p[1] << 8) | (p[2] << 16)); break;
    default: v = *reinterpret_cast<const Uint32*>(p); break;
  }
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(v, s->format, &r, &g, &b);
  return {r, g, b};
}

bool Near(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

TEST(Smoke, LauncherUpdatesAFreshFolderAndTheClientDrawsTheFirstMap) {
  TempDir dir;
  const std::string base = dir.Path() + "jeu/";
  ::mkdir(base.c_str(), 0755);
  ::mkdir((base + "Client").c_str(), 0755);
  const std::string host = OwnLoopbackHost();

  // The world, the client program in it, and the client folder's local files.
  {
    Child gen({QM_WORLD_GEN_BIN, base + "world", "--client-program", QM_CLIENT_BIN, "--client-dir", base + "Client",
               "--server", host},
              base + "gen.log");
    ASSERT_TRUE(gen.Started());
    const int status = gen.Wait(30000);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(base + "gen.log");
  }
  // A window of 320 x 240 and no sound device needed.
  IniFile ini;
  ASSERT_TRUE(ini.Load(base + "Client/client.ini"));
  ini.Set("Zoom", "1");
  ini.Set("Music", "0");
  ini.Set("Sound", "0");
  ASSERT_TRUE(ini.Save(base + "Client/client.ini"));

  Child server({QM_WORLD_SERVER_BIN, "4468", base + "world", "--host", host}, base + "server.log");
  ASSERT_TRUE(server.Started());
  const bool listening = WaitFor(
      [&] { return FileExists(base + "server.log") && ReadFile(base + "server.log").find("world server on") != std::string::npos; },
      10000);
  if (!listening && !server.Running() && ReadFile(base + "server.log").find("cannot listen") != std::string::npos)
    GTEST_SKIP() << "the loopback address " << host << " has no free port 4468";
  ASSERT_TRUE(listening) << ReadFile(base + "server.log");

  // The frames the client saves once its map is on screen: the first to
  // look at, the second to see the world move.
  const std::string picture = base + "frame90.bmp", dumpFile = base + "frame90.txt";
  const std::string laterDump = base + "frame300.txt";
  ::setenv("QM_CAPTURE_FRAME", "90,300", 1);
  ::setenv("QM_CAPTURE_PATH", (base + "frame{frame}.bmp").c_str(), 1);
  ::setenv("QM_CAPTURE_DUMP", (base + "frame{frame}.txt").c_str(), 1);
  struct Unset {
    ~Unset() {
      ::unsetenv("QM_CAPTURE_FRAME");
      ::unsetenv("QM_CAPTURE_PATH");
      ::unsetenv("QM_CAPTURE_DUMP");
    }
  } unset;

  // The launcher: start-up against the server named in client.ini, then
  // the account typed in and "Lancer".
  launcher::test::FakeView view;
  auto net = launcher::MakeSdlNetStarter();
  launcher::SpawnProcessStarter processes;
  launcher::Launcher run(view, *net, processes, SystemClock(), launcher::LauncherPaths{base, base + "launcher"});
  run.SetReceiveTimeout(20000);
  run.FormCreate();
  run.Timer1Timer();
  ASSERT_TRUE(run.Ready()) << ::testing::PrintToString(view.log) << ReadFile(base + "server.log");
  EXPECT_EQ(ReadFile(base + "Client/client"), ReadFile(QM_CLIENT_BIN));
  EXPECT_EQ(ReadFile(base + "Client/Chipset\\heros.png"), ReadFile(demo::ItemPath(base + "world/", demo::kHeroSkin)));
  view.login = demo::kAccount;
  view.password = demo::kPassword;
  run.Bt_LaunchClick();
  ASSERT_EQ(processes.Running().size(), 1u) << ::testing::PrintToString(view.messages);
  EXPECT_TRUE(view.closed);
  const pid_t client = processes.Running().front();
  struct EndClient {
    pid_t pid;
    ~EndClient() {
      // pid -1 once reaped: waitpid and kill would then mean every process.
      if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
      }
    }
  } endClient{client};
  run.FormClose();

  const bool captured = WaitFor(
      [&] {
        return FileExists(laterDump) && FileExists(picture) && ::waitpid(client, nullptr, WNOHANG) == 0 &&
               ReadFile(laterDump).find("sprites") != std::string::npos;
      },
      60000);
  const std::string clientLog = FileExists(base + "Client/client.log") ? ReadFile(base + "Client/client.log") : "";
  ASSERT_TRUE(captured) << "client log:\n" << clientLog << "\nserver log:\n" << ReadFile(base + "server.log");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the picture written whole
  ::kill(client, SIGTERM);
  ::waitpid(client, nullptr, 0);
  endClient.pid = -1;

  // The state at the captured frame.
  const Dump dump = ReadDump(ReadFile(dumpFile));
  EXPECT_EQ(dump.values.at("PlayerName"), demo::kCharacter);
  EXPECT_EQ(dump.values.at("MapName"), demo::kStartMap);
  const int caseX = std::atoi(dump.values.at("CaseX").c_str());
  const int caseY = std::atoi(dump.values.at("CaseY").c_str());
  EXPECT_EQ(caseX, demo::kStartX);
  EXPECT_EQ(caseY, demo::kStartY);
  bool player = false;
  for (const auto& s : dump.sprites) player = player || s.id == 1;
  EXPECT_TRUE(player) << ReadFile(dumpFile);

  // The other player walks its round and the wolves are on the map: both
  // came with the server's answers to the polls.
  auto place = [](const std::string& text, const std::string& name) {
    const auto at = text.find(" name=" + name + "\n");
    if (at == std::string::npos) return std::string();
    const auto start = text.rfind("sprite ", at);
    return text.substr(start, text.find(" Z=", start) - start);
  };
  const std::string first = ReadFile(dumpFile), later = ReadFile(laterDump);
  EXPECT_NE(place(first, "Mireille"), "") << first;
  EXPECT_NE(place(later, "Mireille"), "") << later;
  EXPECT_NE(place(first, "Mireille"), place(later, "Mireille"));
  EXPECT_NE(later.find(" name=Loup\\"), std::string::npos) << later;

  SDL_Surface* frame = SDL_LoadBMP(picture.c_str());
  ASSERT_NE(frame, nullptr) << SDL_GetError();
  struct Free {
    SDL_Surface* s;
    ~Free() { SDL_FreeSurface(s); }
  } freeFrame{frame};
  ASSERT_EQ(frame->w, 320);
  ASSERT_EQ(frame->h, 240);

  // Every sampled pixel of the tiles that no sprite may cover has the tile
  // set's colour for its cell: ground, or the tile laid over it.
  MapModel map = demo::Maps().front();
  const IndexedPicture tiles = demo::TileSet();
  auto covered = [&](int x, int y) {
    for (const auto& s : dump.sprites)
      if (x >= s.x - s.w / 2 - 4 && x < s.x + s.w + s.w / 2 + 4 && y >= s.y - s.h - 4 && y < s.y + s.h + 4) return true;
    return false;
  };
  int checked = 0, matched = 0;
  std::string misses;
  for (int c = 0; c < map.Record.Largeur; ++c)
    for (int r = 0; r < map.Record.Hauteur; ++r) {
      const TileFixture t = map.Tile(c, r);
      static constexpr std::array<std::pair<int, int>, 5> kSpots = {{{3, 3}, {12, 3}, {3, 12}, {12, 12}, {8, 8}}};
      for (const auto& [px, py] : kSpots) {
        const int sx = 16 * c - 8 * caseX + 160 + px, sy = 16 * r - 8 * caseY + 112 + py;
        if (sx < 0 || sy < 0 || sx >= 320 || sy >= 240 || covered(sx, sy)) continue;
        std::uint8_t ink = 0;
        if (t.Col2 > 0) ink = tiles.At(16 * (t.Col2 - 1) + px, 16 * (t.Ligne2 - 1) + py);
        if (ink == 0) ink = tiles.At(16 * (t.Col1 - 1) + px, 16 * (t.Ligne1 - 1) + py);
        ++checked;
        if (Near(PixelAt(frame, sx, sy), demo::Colour(ink))) {
          ++matched;
        } else if (misses.size() < 600) {
          const Rgb got = PixelAt(frame, sx, sy), want = demo::Colour(ink);
          misses += " (" + std::to_string(sx) + "," + std::to_string(sy) + ") " + std::to_string(got.r) + "/" +
                    std::to_string(got.g) + "/" + std::to_string(got.b) + " for " + std::to_string(want.r) + "/" +
                    std::to_string(want.g) + "/" + std::to_string(want.b);
        }
      }
    }
  EXPECT_GE(checked, 300);
  EXPECT_GE(matched * 100, checked * 97) << matched << " of " << checked << " match;" << misses;

  // The player: the middle of the hero's tunic, in the middle of the view.
  const int heroX = 160 - (24 - 16) / 2 + demo::kHeroMarkX, heroY = 112 - 16 + demo::kHeroMarkY;
  EXPECT_TRUE(Near(PixelAt(frame, heroX, heroY), demo::Colour(demo::kHeroMark)));

  // The server saw the character log in; it ends on SIGTERM.
  EXPECT_THAT(ReadFile(base + "server.log"), ::testing::HasSubstr("logged in as Aldric"));
  const int status = server.Stop();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(base + "server.log");
}

}  // namespace
}  // namespace qm::test
