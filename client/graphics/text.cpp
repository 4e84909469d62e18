#include "client/graphics/text.h"

#include <algorithm>
#include <array>

namespace qm {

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

  // SDL would map each text colour to the first nearest entry, which is the
  // transparent entry 0 whenever that one matches best.
  const bool keyed = (text->flags & SDL_SRCCOLORKEY) != 0;
  const Uint32 key = text->format->colorkey;
  std::array<Uint8, 256> map{};
  for (int i = 0; i < from->ncolors && i < 256; ++i) {
    const SDL_Color c = from->colors[i];
    int best = 1;
    long bestDistance = -1;
    for (int k = 1; k < to->ncolors; ++k) {
      const long dr = c.r - to->colors[k].r, dg = c.g - to->colors[k].g, db = c.b - to->colors[k].b;
      const long d = dr * dr + dg * dg + db * db;
      if (bestDistance < 0 || d < bestDistance) {
        bestDistance = d;
        best = k;
        if (d == 0) break;
      }
    }
    map[static_cast<std::size_t>(i)] = static_cast<Uint8>(best);
  }

  const SDL_Rect& clip = dest->clip_rect;
  const int x0 = std::max<int>(x, clip.x), y0 = std::max<int>(y, clip.y);
  const int x1 = std::min<int>(x + text->w, clip.x + clip.w), y1 = std::min<int>(y + text->h, clip.y + clip.h);
  if (x0 >= x1 || y0 >= y1) return;
  const bool lockText = SDL_MUSTLOCK(text) && SDL_LockSurface(text) == 0;
  const bool lockDest = SDL_MUSTLOCK(dest) && SDL_LockSurface(dest) == 0;
  if (text->pixels && dest->pixels) {
    for (int dy = y0; dy < y1; ++dy) {
      const Uint8* s = static_cast<const Uint8*>(text->pixels) + (dy - y) * text->pitch;
      Uint8* d = static_cast<Uint8*>(dest->pixels) + dy * dest->pitch;
      for (int dx = x0; dx < x1; ++dx) {
        const Uint8 v = s[dx - x];
        if (keyed && v == key) continue;
        d[dx] = map[v];
      }
    }
  }
  if (lockDest) SDL_UnlockSurface(dest);
  if (lockText) SDL_UnlockSurface(text);
}

}  // namespace qm
