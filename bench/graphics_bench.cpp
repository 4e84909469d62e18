// Picture building and drawing, each beside a plain full-screen 16-bit blit
// in the same run: the ratios to BM_PlainScreenBlit16 are the figures.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "client/graphics/pictures.h"
#include "client/graphics/pixels.h"
#include "client/graphics/window_surface.h"
#include "tests/tools/sdl_owners.h"

namespace {

using qm::test::Surface;

Surface Screen16(int w, int h) {
  return Surface(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0));
}

Surface Indexed(int w, int h, unsigned seed) {
  Surface s(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0));
  SDL_Color colours[256];
  for (int i = 0; i < 256; ++i)
    colours[i] = SDL_Color{static_cast<Uint8>(i), static_cast<Uint8>(255 - i), static_cast<Uint8>(i * 67), 0};
  SDL_SetColors(s.get(), colours, 0, 256);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) qm::PutPixel(s.get(), x, y, rng() % 64);
  return s;
}

// The baseline: one full-screen blit of a 16-bit picture at zoom 2.
void BM_PlainScreenBlit16(benchmark::State& state) {
  Surface screen = Screen16(640, 480);
  Surface picture = Screen16(640, 480);
  SDL_FillRect(picture.get(), nullptr, 0x1234);
  for (auto _ : state) {
    SDL_BlitSurface(picture.get(), nullptr, screen.get(), nullptr);
    benchmark::DoNotOptimize(screen->pixels);
  }
}
BENCHMARK(BM_PlainScreenBlit16);

// Magnifying a full 320 x 240 palette picture by the zoom, as LoadImage does.
void BM_ScaleSurfaceRect(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  Surface source = Indexed(320, 240, 1);
  Surface dest(SDL_CreateRGBSurface(SDL_SWSURFACE, 320 * zoom, 240 * zoom, 8, 0, 0, 0, 0));
  SDL_Rect from{0, 0, 320, 240};
  SDL_Rect to{0, 0, static_cast<Uint16>(320 * zoom), static_cast<Uint16>(240 * zoom)};
  for (auto _ : state) {
    qm::ScaleSurfaceRect(zoom == 3 ? 1 : 0, source.get(), &from, dest.get(), &to);
    benchmark::DoNotOptimize(dest->pixels);
  }
}
BENCHMARK(BM_ScaleSurfaceRect)->DenseRange(1, 4);

// The same copy through GetPixel and PutPixel one pixel at a time.
void BM_ScalePixelByPixel(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  Surface source = Indexed(320, 240, 1);
  Surface dest(SDL_CreateRGBSurface(SDL_SWSURFACE, 320 * zoom, 240 * zoom, 8, 0, 0, 0, 0));
  const long long step = qm::ScaleStep(1, zoom, zoom == 3 ? 1 : 0);
  for (auto _ : state) {
    long long sy = 0;
    for (int dy = 0; dy < 240 * zoom; ++dy, sy += step) {
      long long sx = 0;
      for (int dx = 0; dx < 320 * zoom; ++dx, sx += step)
        qm::PutPixel(dest.get(), dx, dy, qm::GetPixel(source.get(), static_cast<int>(sx >> 16), static_cast<int>(sy >> 16)));
    }
    benchmark::DoNotOptimize(dest->pixels);
  }
}
BENCHMARK(BM_ScalePixelByPixel)->DenseRange(1, 4);

// A full-screen window at zoom 2 from a 160 x 80 skin magnified alike (the
// skin as the client loads it: no colour key).
void BM_BuildWindowSurface(benchmark::State& state) {
  const int zoom = 2;
  Surface skin = Indexed(160 * zoom, 80 * zoom, 2);
  for (auto _ : state) {
    Surface window(qm::BuildWindowSurface(skin.get(), zoom, 0, 320 * zoom, 240 * zoom));
    benchmark::DoNotOptimize(window.get());
  }
}
BENCHMARK(BM_BuildWindowSurface);

// A whole character sheet (6 x 4 frames of 24 x 32 units at zoom 2),
// colour-keyed, in the screen's format, blitted onto the screen.
void BM_CharacterSheetBlit(benchmark::State& state) {
  Surface screen = Screen16(640, 480);
  Surface sheet8 = Indexed(144 * 2, 128 * 2, 3);
  Surface sheet(SDL_ConvertSurface(sheet8.get(), screen->format, SDL_SWSURFACE));
  qm::SetColourKey0(sheet.get());
  for (auto _ : state) {
    SDL_Rect at{100, 100, 0, 0};
    SDL_BlitSurface(sheet.get(), nullptr, screen.get(), &at);
    benchmark::DoNotOptimize(screen->pixels);
  }
}
BENCHMARK(BM_CharacterSheetBlit);

}  // namespace
