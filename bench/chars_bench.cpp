// One frame of 100 other players walking on screen (their move, their name
// tags' move, and drawing every sprite) beside the baseline of the same 200
// blits done plainly in the same run: the ratio is the figure.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "client/graphics/character_sprites.h"
#include "client/graphics/pixels.h"
#include "client/sprites/sprite_engine.h"
#include "client/state/game_state.h"
#include "client/world/world_state.h"
#include "tests/tools/sdl_owners.h"

namespace {

constexpr int kZoom = 2;
constexpr int kCharacters = 100;

using qm::test::Surface;

Surface Screen16() {
  return Surface(SDL_CreateRGBSurface(SDL_SWSURFACE, 320 * kZoom, 240 * kZoom, 16, 0xF800, 0x07E0, 0x001F, 0));
}

// A 6 x 4 sheet of 24 x 32 frames, one palette index per frame.
Surface Sheet() {
  Surface s(SDL_CreateRGBSurface(SDL_SWSURFACE, 144, 128, 8, 0, 0, 0, 0));
  SDL_Color colours[256];
  for (int i = 0; i < 256; ++i)
    colours[i] = SDL_Color{static_cast<Uint8>(i), static_cast<Uint8>(255 - i), static_cast<Uint8>(i * 67), 0};
  SDL_SetColors(s.get(), colours, 0, 256);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 144; ++x) qm::PutPixel(s.get(), x, y, (x % 24 < 2) ? 0 : 1 + (y / 32) * 6 + x / 24);
  return s;
}

// A client folder holding the sheet, for the characters to load.
struct Folder {
  Folder() {
    char pattern[] = "/tmp/qm_chars_bench_XXXXXX";
    path = std::string(mkdtemp(pattern)) + "/";
    Surface s = Sheet();
    SDL_SaveBMP(s.get(), (path + "Chipset\\bench.png").c_str());
  }
  ~Folder() {
    std::remove((path + "Chipset\\bench.png").c_str());
    rmdir(path.c_str());
  }
  std::string path;
};

// The baseline: the 200 blits of such a frame (a character and a tag each).
void BM_PlainBlits200(benchmark::State& state) {
  Surface screen = Screen16();
  Surface sheet = Sheet();
  SDL_SetColorKey(sheet.get(), SDL_SRCCOLORKEY | SDL_RLEACCEL, 0);
  // A tag without a font: all transparent, as the characters' tags below.
  Surface tag(SDL_CreateRGBSurface(SDL_SWSURFACE, 36, 18, 8, 0, 0, 0, 0));
  SDL_SetColorKey(tag.get(), SDL_SRCCOLORKEY | SDL_RLEACCEL, 0);
  SDL_Rect frame{24, 64, 24, 32};
  for (auto _ : state) {
    for (int i = 0; i < kCharacters; ++i) {
      SDL_Rect at{static_cast<Sint16>((i % 10) * 60), static_cast<Sint16>((i / 10) * 44), 0, 0};
      SDL_BlitSurface(sheet.get(), &frame, screen.get(), &at);
      SDL_Rect below{at.x, static_cast<Sint16>(at.y + 26), 0, 0};
      SDL_BlitSurface(tag.get(), nullptr, screen.get(), &below);
    }
    benchmark::DoNotOptimize(screen->pixels);
  }
}
BENCHMARK(BM_PlainBlits200);

void BM_CharactersFrame100(benchmark::State& state) {
  Folder folder;
  Surface screen = Screen16();
  qm::Game.AppDir = folder.path;
  qm::Game.Zoom = 1;  // the sheet is drawn at its own size, like the baseline
  qm::Game.Joueur.CaseX = qm::Game.Joueur.CaseY = 30;
  qm::World.TileGrid.Resize(60, 60);
  qm::SpriteEngine = new qm::TSpriteEngine(screen.get());
  qm::CharacterHooks.Fetch = [](const std::string&) {};
  std::vector<qm::TMChar*> characters;
  for (int i = 0; i < kCharacters; ++i) {
    auto* c = new qm::TMChar("Joueur" + std::to_string(i), "", "", "Chipset\\bench.png", "", "", "", 0, 0, 24, 32,
                             12 + (i % 10) * 4, 16 + (i / 10) * 3, 0, 0, 2, 0, 0, 10, qm::kSpriteOtherPlayer, 0, 1,
                             false);
    qm::SpriteEngine->AddSprite(c);
    characters.push_back(c);
  }
  if (!characters[0]->Image) state.SkipWithError("the sheet did not load");
  int frame = 0;
  for (auto _ : state) {
    // Back and forth over two half-cells, so every character walks.
    const int shift = (frame++ / 16) % 2 ? 0 : 2;
    for (int i = 0; i < kCharacters; ++i) characters[static_cast<std::size_t>(i)]->CibleX = 12 + (i % 10) * 4 + shift;
    qm::SpriteEngine->Move();
    for (qm::TSprite* s : qm::SpriteEngine->Sprites) s->Draw();
    benchmark::DoNotOptimize(screen->pixels);
  }
  delete qm::SpriteEngine;
  qm::SpriteEngine = nullptr;
  qm::CharacterHooks = {};
  qm::World.TileGrid.Clear();
}
BENCHMARK(BM_CharactersFrame100);

}  // namespace
