// The client program's two figures, each beside a baseline of the same run:
// - the start-up to the first frame with every file already current, beside
//   starting the same libraries, opening the same window and font and one
//   connection to the same server;
// - one frame of the loop with 100 other players on screen, beside the same
//   frame with none.
#include <SDL.h>
#include <SDL_net.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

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
#include "shared/handoff_file.h"
#include "shared/logger.h"
#include "shared/transport.h"
#include "tests/server/in_process_client.h"
#include "tests/server/program_scenarios.h"
#include "tests/tools/picture_fixtures.h"
#include "tests/tools/temp_dir.h"

namespace {

using namespace qm;

using test::ResetClientGlobals;

// One served world and a client folder holding every file already current.
// An empty file is never current (the updater deletes and fetches it at every
// load), so the background table holds a record (the map has none) and the
// map one event.
struct Setting {
  Setting() : world(test::StandardProgramWorld()) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    world->Tables.Fonds.push_back(test::FondFixture{0, ""});
    test::PageFixture sign;
    sign.Name = "Panneau";
    sign.CaseX = 3;
    sign.CaseY = 3;
    world->Map.Pages.push_back(sign);
    test::RefreshWorldFiles(*world);
    test::ClientFolderOptions o;
    o.HandOff = false;
    o.CurrentFiles = true;
    test::PrepareClientFolder(dir.Path(), *world, o);
    server.Serve(test::ServeProgram(world));
    setenv("QM_SERVER_PORT", std::to_string(server.Port()).c_str(), 1);
    char buf[4096];
    if (getcwd(buf, sizeof buf)) cwd = buf;
  }
  ~Setting() {
    server.Stop();
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) std::abort();
  }
  void HandOff() {
    const HandOffRecords records{"compte", "secret", LauncherModeMarker(), "800", "600"};
    WriteHandOffFile(dir / kHandOffFileName, records);
  }
  bool Start() {
    ResetClientGlobals();
    HandOff();
    StartLog(dir / "client");
    int code = 0;
    return Startup(dir / "client", code);
  }
  void Stop() {
    FermeClient();
    StopLog();
    ResetClientGlobals();
  }

  test::TempDir dir;
  std::shared_ptr<test::ProgramWorld> world;
  test::TestServer server;
  std::string cwd;
};

// Elapsed time: the start-up waits on the server and on its own fixed pauses.
// "do:" counts the downloads of one start: 0, the folder being current.
void BM_StartupToFirstFrame(benchmark::State& state) {
  Setting s;
  for (auto _ : state) {
    if (!s.Start()) {
      state.SkipWithError("the start-up failed");
      break;
    }
    RunFrame();
    state.PauseTiming();
    s.Stop();
    state.ResumeTiming();
  }
  std::size_t downloads = 0;
  for (const auto& m : s.server.Received()) downloads += m.rfind("do:", 0) == 0 ? 1 : 0;
  state.counters["do:"] = benchmark::Counter(static_cast<double>(downloads), benchmark::Counter::kAvgIterations);
  state.counters["goal_max_ms"] = 500;
}
BENCHMARK(BM_StartupToFirstFrame)->UseRealTime()->MinTime(2)->Unit(benchmark::kMillisecond);

// The baseline: the same libraries, window, font and one connection to the
// same server, opened and closed. Elapsed time: the connection crosses into
// the server's thread, and counting only this thread's time made the run last
// about a minute.
void BM_LibrariesWindowAndConnection(benchmark::State& state) {
  Setting s;
  for (auto _ : state) {
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Surface* screen = SDL_SetVideoMode(320, 240, 16, SDL_DOUBLEBUF | SDL_HWPALETTE);
    TTF_Init();
    TTF_Font* font = TTF_OpenFont((s.dir / "arial.ttf").c_str(), 10);
    SDLNet_Init();
    {
      auto link = ConnectSdlNet("127.0.0.1", s.server.Port());
      link->Close();
    }
    benchmark::DoNotOptimize(screen);
    SDLNet_Quit();
    if (font) TTF_CloseFont(font);
    TTF_Quit();
    SDL_Quit();
  }
}
BENCHMARK(BM_LibrariesWindowAndConnection)->UseRealTime()->Unit(benchmark::kMillisecond);

// One frame of the loop after the start-up, with `others` players standing
// around the player and no poll due (the server's time is not the frame's).
void FrameWithOthers(benchmark::State& state, int others) {
  Setting s;
  if (!s.Start()) {
    state.SkipWithError("the start-up failed");
    return;
  }
  test::SteppingClock clock(0, 1, 3);  // waits cost nothing: the frame's work is measured
  Game.Clk = &clock;
  for (int i = 0; i < others; ++i) {
    const int x = 2 + (i % 10) * 3, y = 2 + (i / 10) * 3;
    auto* c = new TMChar("Joueur" + std::to_string(i), "", "", "Chipset\\guerrier01.png", "", "", "", 0, 0, 24, 32,
                         x, y, 0, 0, 2, 0, 0, 30, kSpriteOtherPlayer, kPathNothing, 2, false);
    SpriteEngine->AddSprite(c);
  }
  for (auto _ : state) {
    Game.Poll.PollCounter = 0;
    RunFrame();
  }
  state.counters["sprites"] = SpriteEngine ? SpriteEngine->Sprites.Count() : 0;
  s.Stop();
}

void BM_FrameWith100Others(benchmark::State& state) { FrameWithOthers(state, 100); }
void BM_FrameAlone(benchmark::State& state) { FrameWithOthers(state, 0); }
BENCHMARK(BM_FrameAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWith100Others)->Unit(benchmark::kMicrosecond);

}  // namespace
