// Drawing one line of text onto a window picture at zoom 2, beside SDL's own
// blit of the same text in the same run: the ratio is what matching the
// text's colours to the window's palette costs on top of the copy. Every
// window redraw pays it per line; it is held to at most 4 times the copy.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include "bench/paired_ratio.h"
#include "client/graphics/text.h"
#include "tests/tools/picture_fixtures.h"
#include "tests/tools/sdl_owners.h"

namespace {

using qm::test::Surface;

// At most this many times SDL's blit of the same text.
constexpr double kGoal = 4;

// A skin's palette: 256 shades none of which is the text's white or its
// background exactly, as in a drawn skin.
Surface WindowPicture() {
  Surface s(SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 8, 0, 0, 0, 0));
  SDL_Color colours[256];
  for (int i = 0; i < 256; ++i)
    colours[i] = SDL_Color{static_cast<Uint8>(40 + i * 3 / 4), static_cast<Uint8>(30 + i / 2), static_cast<Uint8>(90 + i / 3), 0};
  SDL_SetColors(s.get(), colours, 0, 256);
  SDL_FillRect(s.get(), nullptr, 7);
  return s;
}

void BM_TextBlit(benchmark::State& state) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    state.SkipWithError("no SDL_ttf");
    return;
  }
  qm::test::Font font(TTF_OpenFont(qm::test::FreeSansFontPath().c_str(), 20));
  if (!font) {
    state.SkipWithError("no font");
    return;
  }
  // "Vous avez reçu 12 pièces d'or." in Latin-1, as the windows draw it.
  Surface text(qm::RenderText(font.get(), "Vous avez re\xE7u 12 pi\xE8" "ces d'or.", qm::TextWhite));
  Surface window = WindowPicture();
  Surface plain = WindowPicture();
  if (!text || !window || !plain) {
    state.SkipWithError("no surfaces");
    return;
  }
  qm::bench::RunPaired(
      state,
      [&] {
        qm::BlitText(text.get(), window.get(), 40, 100);
        benchmark::DoNotOptimize(window->pixels);
        return true;
      },
      [&] {
        SDL_Rect at{40, 100, 0, 0};
        const bool ok = SDL_BlitSurface(text.get(), nullptr, plain.get(), &at) == 0;
        benchmark::DoNotOptimize(plain->pixels);
        return ok;
      },
      qm::bench::Goal::AtMost, kGoal);
}
BENCHMARK(BM_TextBlit)->UseManualTime();

}  // namespace
