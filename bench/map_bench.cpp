// The map view and the map load, each beside a baseline in the same run:
// one DrawMap frame with 0 to 800 character sprites at zoom 1 to 4 against
// one plain full-screen blit at the same zoom, timed in turn (dummy video
// driver), and the frame with 800 against the frame with 200; loading a
// 200 x 200 map from disk against reading its four files whole.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/paired_ratio.h"
#include "client/graphics/map_view.h"
#include "client/scene/map_loading.h"
#include "client/state/game_state.h"
#include "client/world/map_files.h"
#include "qm_keys.h"
#include "shared/byte_order.h"
#include "shared/file_key.h"
#include "tests/tools/sdl_owners.h"

namespace {

using qm::test::Surface;

SDL_Surface* VideoScreen(int zoom) {
  static bool ready = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    return SDL_Init(SDL_INIT_VIDEO) == 0;
  }();
  if (!ready) return nullptr;
  return SDL_SetVideoMode(320 * zoom, 240 * zoom, 16, SDL_SWSURFACE);
}

// A display-format surface of w x h filled with stripes, colour key 0 with a
// transparent corner, as pictures are after loading.
Surface Picture(int w, int h, bool keyed) {
  Surface raw(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0));
  for (int y = 0; y < h; y += 4) {
    SDL_Rect r{0, static_cast<Sint16>(y), static_cast<Uint16>(w), 2};
    SDL_FillRect(raw.get(), &r, static_cast<Uint32>(0x1111 + y * 31));
  }
  if (keyed) {
    SDL_Rect corner{0, 0, static_cast<Uint16>(w / 3), static_cast<Uint16>(h / 3)};
    SDL_FillRect(raw.get(), &corner, 0);
    SDL_SetColorKey(raw.get(), qm::kSpriteKeyFlags, 0);
  }
  Surface s(SDL_DisplayFormat(raw.get()));
  if (keyed) SDL_SetColorKey(s.get(), qm::kSpriteKeyFlags, 0);
  return s;
}

// A character: the base sprite's Draw blits its frame.
class Character : public qm::TSprite {
 public:
  Character(SDL_Surface* sheet, int w, int h) : TSprite("", w, h) {
    ID = qm::kSpriteMonster;
    Image = sheet;
  }
  void Release() override {
    Image = nullptr;  // shared sheet, freed by the benchmark
    TSprite::Release();
  }
};

void BM_MapBaselineFullScreenBlit(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  SDL_Surface* screen = VideoScreen(zoom);
  if (!screen) return state.SkipWithError("no video");
  Surface picture = Picture(320 * zoom, 240 * zoom, false);
  for (auto _ : state) {
    SDL_BlitSurface(picture.get(), nullptr, screen, nullptr);
    benchmark::DoNotOptimize(screen->pixels);
  }
}
BENCHMARK(BM_MapBaselineFullScreenBlit)->DenseRange(1, 4);

// A map of 100 x 100 cells with both tile layers and `chars` character
// sprites spread over the screen, drawn onto it at a zoom.
struct MapScene {
  Surface chipset, sheet;
  qm::TTileGrid tiles{100, 100};
  qm::TSpriteEngine engine;
  qm::MapFrame f;
  qm::MapViewState view;

  MapScene(SDL_Surface* screen, int zoom, int chars)
      : chipset(Picture(8 * 16 * zoom, 8 * 16 * zoom, true)), sheet(Picture(24 * zoom, 32 * zoom, true)), engine(screen) {
    for (int x = 0; x < 100; ++x)
      for (int y = 0; y < 100; ++y) tiles(x, y) = qm::TMapTile{x % 8 + 1, y % 8 + 1, (x * y) % 3 == 0 ? 3 : 0, 2};
    for (int i = 0; i < chars; ++i) {
      auto* c = new Character(sheet.get(), 24 * zoom, 32 * zoom);
      c->X = (i * 37) % (300 * zoom);
      c->Y = (i * 53) % (210 * zoom);
      c->Z = i;
      engine.AddSprite(c);
    }
    f.Screen = screen;
    f.Zoom = zoom;
    f.CaseX = 101;
    f.CaseY = 100;
    f.DecalagePasX = 3;
    f.Tiles = &tiles;
    f.Chipset = chipset.get();
    f.Sprites = &engine;
  }
  bool Draw() {
    qm::DrawMap(view, f);
    benchmark::DoNotOptimize(f.Screen->pixels);
    return true;
  }
};

// One DrawMap frame with `chars` character sprites at a zoom, each iteration
// paired with one full-screen blit of the same size. With 200 characters
// the frame costs at most 6 blits at zoom 1, where blits are small and each
// one's fixed cost weighs most, and at most 4 from zoom 2 on; 0, 50 and 800
// show how the frame grows.
void BM_DrawMap(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  const int chars = static_cast<int>(state.range(1));
  SDL_Surface* screen = VideoScreen(zoom);
  if (!screen) return state.SkipWithError("no video");
  Surface picture = Picture(320 * zoom, 240 * zoom, false);
  MapScene scene(screen, zoom, chars);
  qm::bench::RunPaired(
      state, [&] { return scene.Draw(); },
      [&] {
        SDL_BlitSurface(picture.get(), nullptr, screen, nullptr);
        benchmark::DoNotOptimize(screen->pixels);
        return true;
      },
      chars == 200 ? qm::bench::Goal::AtMost : qm::bench::Goal::None, zoom == 1 ? 6 : 4);
}
BENCHMARK(BM_DrawMap)
    ->ArgNames({"zoom", "chars"})
    ->ArgsProduct({{1, 2, 3, 4}, {0, 50, 200, 800}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The frame with 800 characters beside the frame with 200 at the same zoom:
// four times the characters cost at most four times the frame, so nothing
// in it grows faster than the number of sprites.
void BM_DrawMapGrowth(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  SDL_Surface* screen = VideoScreen(zoom);
  if (!screen) return state.SkipWithError("no video");
  MapScene many(screen, zoom, 800), fewer(screen, zoom, 200);
  qm::bench::RunPaired(
      state, [&] { return many.Draw(); }, [&] { return fewer.Draw(); }, qm::bench::Goal::AtMost, 4);
}
BENCHMARK(BM_DrawMapGrowth)->ArgName("zoom")->DenseRange(1, 4)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A 200 x 200 map in the client folder: 400 events of two pages with five
// script lines each, the tile set as a BMP picture.
struct BigMap {
  std::string dir;
  qm::GameState game;

  explicit BigMap(bool plain) {
    char tmpl[] = "/tmp/qm-map-bench-XXXXXX";
    dir = std::string(mkdtemp(tmpl)) + "/";
    const int w = 200, h = 200;
    std::string map;
    std::string evn;
    std::vector<std::string> lines;
    for (int x = 0; x < w; ++x) {
      for (int y = 0; y < h; ++y) {
        const std::int32_t v[4] = {x % 8 + 1, y % 8 + 1, (x + y) % 5 == 0 ? 2 : 0, 3};
        if (plain) {
          for (int j : {0, 2, 1, 3}) map += std::to_string(v[j]) + "\r\n";
        } else {
          char rec[16];
          for (int j = 0; j < 4; ++j) qm::WriteLE32(rec + 4 * j, v[j]);
          map.append(rec, 16);
        }
      }
    }
    for (int e = 0; e < 400; ++e) {
      const int x = (e * 7) % w, y = (e * 13) % h;
      for (int p = 0; p < 2; ++p) {
        std::string rec(344, '\0');
        const std::string name = "Evenement " + std::to_string(e);
        const std::string stored = plain ? name : qm::EncodeEvnText(name, qm::keys::EvnTextMultiplier);
        rec[0] = static_cast<char>(stored.size());
        rec.replace(1, stored.size(), stored);
        qm::WriteLE32(&rec[308], x);
        qm::WriteLE32(&rec[312], y);
        evn += rec;
        lines.push_back("CD" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(p) + ",0=%Force% > 3");
        for (int n = 1; n < 5; ++n)
          lines.push_back("CM" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(p) + "," +
                          std::to_string(n) + "=Message=Bonjour le monde");
      }
    }
    std::string ev0;
    for (const auto& l : lines) ev0 += l + "\r\n";
    if (!plain) qm::XorString(ev0);  // the scramble is its own inverse
    Write("Maps\\Grand.map", map);
    Write("Maps\\Grand.evn", evn);
    Write("Maps\\Grand.ev0", ev0);
    Write("Chipset\\grand.blk", std::string(2 * 8 * 8, '\x01'));
    Surface tileset(SDL_CreateRGBSurface(SDL_SWSURFACE, 128, 128, 16, 0xF800, 0x07E0, 0x001F, 0));
    SDL_SaveBMP(tileset.get(), (dir + "Chipset\\grand.bmp").c_str());

    game.AppDir = dir;
    game.PlainDataMode = plain;
    qm::TCarte carte;
    carte.Nom = "Grand";
    carte.Chipset = "Chipset\\grand.bmp";
    carte.Largeur = w;
    carte.Hauteur = h;
    game.Tables.MapList.push_back(carte);
  }
  ~BigMap() {
    for (const char* f : {"Maps\\Grand.map", "Maps\\Grand.evn", "Maps\\Grand.ev0", "Chipset\\grand.blk",
                          "Chipset\\grand.bmp"})
      std::remove((dir + f).c_str());
    rmdir(dir.c_str());
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir + name, std::ios::binary) << bytes;
  }
  std::vector<std::string> Paths() const {
    return {dir + "Maps\\Grand.evn", dir + "Maps\\Grand.ev0", dir + "Maps\\Grand.map", dir + "Chipset\\grand.blk"};
  }
};

void BM_MapBaselineReadFiles(benchmark::State& state) {
  BigMap m(state.range(0) != 0);
  for (auto _ : state) {
    std::size_t total = 0;
    for (const auto& p : m.Paths()) total += qm::ReadWholeFile(p).size();
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_MapBaselineReadFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Readmap200x200(benchmark::State& state) {
  BigMap m(state.range(0) != 0);
  qm::WorldState world;
  world.Services.Download = [](const std::string& names, bool) {
    std::vector<qm::ItemStatus> st;
    std::size_t pos = 0;
    for (auto bar = names.find('|'); bar != std::string::npos; bar = names.find('|', pos)) {
      st.push_back(qm::ItemStatus{names.substr(pos, bar - pos), {}, qm::ItemOutcome::Current});
      pos = bar + 1;
    }
    if (st.empty()) st.push_back(qm::ItemStatus{names, {}, qm::ItemOutcome::Present});
    return st;
  };
  world.Services.PlayMusic = [](const std::string&) {};
  world.Services.RefreshEvents = [] {};
  // The sum is right: the load computes the checksums and reads, no exchange.
  m.game.Tables.MapList[0].SommeCrc = static_cast<std::int32_t>(qm::SommeCrc(m.Paths()));
  for (auto _ : state) {
    qm::Readmap(m.game, world, "Grand");
    benchmark::DoNotOptimize(world.TileGrid.Cells().data());
  }
  qm::FreeMapPictures(world);
}
BENCHMARK(BM_Readmap200x200)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
