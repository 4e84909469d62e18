// The world server for local play and the smoke test.
//   qm_world_server PORT WORLD_DIR [--host 127.0.0.1] [--linger SECONDS] [--quiet]
//                   [--place-monster TYPE,X,Y,TICKS]
// Serves the world folder written by qm_world_gen on a loopback address
// only, until it is interrupted (SIGINT or SIGTERM). After SIGUSR1 it also
// ends by itself once no connection has been open for the linger time (10 s
// by default): the run script sends it when the launcher has ended, and the
// client it started connects within that time and keeps the server alive.
// --place-monster puts a monster of the type next to the character a few
// ticks after the client logged in (the smoke test's bite).
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <exception>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "shared/ini_file.h"
#include "tests/server/world_config.h"
#include "tests/server/world_files.h"
#include "tests/server/world_game.h"
#include "tests/server/world_maps.h"
#include "tests/server/world_server.h"

namespace {

volatile std::sig_atomic_t gStop = 0;
volatile std::sig_atomic_t gEndWhenIdle = 0;
void OnSignal(int) { gStop = 1; }
void OnIdleSignal(int) { gEndWhenIdle = 1; }

void Print(const std::string& line) {
  const std::time_t now = std::time(nullptr);
  char stamp[16];
  std::strftime(stamp, sizeof stamp, "%H:%M:%S", std::localtime(&now));
  std::fprintf(stderr, "%s %s\n", stamp, line.c_str());
}

// "TYPE,X,Y,TICKS"; the empty text asks for nothing.
bool PlaceMonsterOption(qm::test::World& world, const std::string& text) {
  if (text.empty()) return true;
  std::vector<std::string> f;
  std::size_t start = 0;
  for (auto comma = text.find(','); ; comma = text.find(',', start)) {
    f.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (f.size() != 4) return false;
  const auto x = qm::ParseDecimal(f[1]), y = qm::ParseDecimal(f[2]), ticks = qm::ParseDecimal(f[3]);
  if (f[0].empty() || !x || !y || !ticks) return false;
  world.PlaceMonsterAfterLogin(f[0], *x, *y, *ticks);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PORT WORLD_DIR [--host 127.0.0.1] [--linger SECONDS] [--quiet]\n", argv[0]);
    return 2;
  }
  const auto port = qm::ParseDecimal(argv[1]);
  if (!port || *port < 0 || *port > 65535) {
    std::fprintf(stderr, "%s is not a port number\n", argv[1]);
    return 2;
  }
  std::string worldDir = argv[2];
  if (worldDir.empty() || worldDir.back() != '/') worldDir += '/';
  std::string host = "127.0.0.1";
  bool quiet = false;
  int lingerSeconds = 10;
  std::string placement;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--host" && i + 1 < argc) {
      host = argv[++i];
    } else if (arg == "--linger" && i + 1 < argc) {
      const auto n = qm::ParseDecimal(argv[++i]);
      if (!n || *n < 0) {
        std::fprintf(stderr, "--linger needs a number of seconds\n");
        return 2;
      }
      lingerSeconds = *n;
    } else if (arg == "--place-monster" && i + 1 < argc) {
      placement = argv[++i];
    } else if (arg == "--quiet") {
      quiet = true;
    } else {
      std::fprintf(stderr, "unknown option %s\n", arg.c_str());
      return 2;
    }
  }
  try {
    qm::test::WorldConfig config = qm::test::LoadWorldConfig(worldDir);
    const qm::test::WorldFiles files(worldDir);
    auto maps = qm::test::LoadWorldMaps(files, config.DataPrefix);
    auto objects = qm::test::LoadObjectStats(files, config.DataPrefix);
    auto spells = qm::test::LoadSpellStats(files, config.DataPrefix);
    std::mt19937 gen(std::random_device{}());
    qm::test::World world(std::move(config), std::move(maps), std::move(objects), std::move(spells),
                          [&gen](int below) { return static_cast<int>(gen() % static_cast<unsigned>(below)); });
    if (!PlaceMonsterOption(world, placement)) {
      std::fprintf(stderr, "--place-monster needs TYPE,X,Y,TICKS\n");
      return 2;
    }
    qm::test::WorldLog log;
    if (!quiet) log = Print;
    qm::test::WorldServer server(world, files, host, static_cast<std::uint16_t>(*port), log);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGUSR1, OnIdleSignal);
    server.Start();
    Print("Quellmark world server on " + host + ":" + std::to_string(server.Port()) + ", world " + worldDir +
          " (account " + world.Config().Account + ")");
    int idleMs = 0;
    bool told = false;
    while (!gStop) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (!gEndWhenIdle) continue;
      if (!told) {
        Print("ending once no connection has been open for " + std::to_string(lingerSeconds) + " s");
        told = true;
      }
      idleMs = server.OpenConnections() == 0 ? idleMs + 100 : 0;
      if (idleMs >= lingerSeconds * 1000) break;
    }
    Print("stopping");
    server.Stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qm_world_server: %s\n", e.what());
    return 1;
  }
  return 0;
}
