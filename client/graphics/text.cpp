#include "client/graphics/text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "client/graphics/palette_match.h"

namespace qm {

namespace {

// Every window shares the skin's palette, which changes with the map's tint:
// a few palettes cover the old and the new skin; a text uses one or two
// colours, the game three.
PaletteMatches::Kept& KeptMatches(const SDL_Palette& to) {
  thread_local PaletteMatches matches(4, 1024);
  return matches.For(to);
}

}  // namespace

SDL_Surface* RenderText(TTF_Font* font, const std::string& text, SDL_Color colour) {
  if (!font || text.empty()) return nullptr;
  // SDL_ttf's plain renderer takes the text as Latin-1.
  return TTF_RenderText_Solid(font, text.c_str(), colour);
}

int TextWidth(TTF_Font* font, const std::string& text) {
  if (!font || text.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeText(font, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

void BlitText(SDL_Surface* text, SDL_Surface* dest, int x, int y) {
  if (!text || !dest) return;
  const SDL_Palette* from = text->format->palette;
  const SDL_Palette* to = dest->format->palette;
  if (!from || !to || text->format->BytesPerPixel != 1 || dest->format->BytesPerPixel != 1 || to->ncolors < 2) {
    SDL_Rect at{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(text, nullptr, dest, &at);
    return;
  }

  const SDL_Rect& clip = dest->clip_rect;
  const int x0 = std::max<int>(x, clip.x), y0 = std::max<int>(y, clip.y);
  const int x1 = std::min<int>(x + text->w, clip.x + clip.w), y1 = std::min<int>(y + text->h, clip.y + clip.h);
  if (x0 >= x1 || y0 >= y1) return;

  // SDL would map each text colour to the first nearest entry, which is the
  // transparent entry 0 whenever that one matches best. Only the values the
  // text uses are matched, when first met; a value past the text's palette
  // gets entry 0.
  const int skip = (text->flags & SDL_SRCCOLORKEY) != 0 && text->format->colorkey < 256
                       ? static_cast<int>(text->format->colorkey)
                       : -1;
  constexpr Uint16 kUnmatched = 0x100;
  std::array<Uint16, 256> entry;
  entry.fill(kUnmatched);
  PaletteMatches::Kept* kept = nullptr;
  auto match = [&](Uint8 v) -> Uint8 {
    if (v >= from->ncolors) return 0;
    if (!kept) kept = &KeptMatches(*to);
    return kept->Match(from->colors[v]);
  };

  const bool lockText = SDL_MUSTLOCK(text) && SDL_LockSurface(text) == 0;
  const bool lockDest = SDL_MUSTLOCK(dest) && SDL_LockSurface(dest) == 0;
  if (text->pixels && dest->pixels) {
    // Most of a line is its transparent background: eight such pixels in a
    // row are passed over with one test.
    const std::uint64_t clearRun = skip >= 0 ? 0x0101010101010101ull * static_cast<std::uint64_t>(skip) : 0;
    const int n = x1 - x0;
    for (int dy = y0; dy < y1; ++dy) {
      const Uint8* s = static_cast<const Uint8*>(text->pixels) + (dy - y) * text->pitch + (x0 - x);
      Uint8* d = static_cast<Uint8*>(dest->pixels) + dy * dest->pitch + x0;
      auto put = [&](int i) {
        const Uint8 v = s[i];
        if (v == skip) return;
        Uint16 e = entry[v];
        if (e == kUnmatched) e = entry[v] = match(v);
        d[i] = static_cast<Uint8>(e);
      };
      int i = 0;
      if (skip >= 0) {
        for (; i + 8 <= n; i += 8) {
          std::uint64_t run;
          std::memcpy(&run, s + i, sizeof run);
          if (run == clearRun) continue;
          for (int k = i; k < i + 8; ++k) put(k);
        }
      }
      for (; i < n; ++i) put(i);
    }
  }
  if (lockDest) SDL_UnlockSurface(dest);
  if (lockText) SDL_UnlockSurface(text);
}

}  // namespace qm
