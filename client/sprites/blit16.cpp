#include "client/sprites/blit16.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qm {
namespace {

// What SDL itself copies raw: same 16-bit layout, no alpha of any kind, both
// surfaces' pixels in memory without a lock (a run-length-encoded colour-key
// source keeps its pixels beside the code).
bool Drawable(const SDL_Surface* src, const SDL_Surface* dst) {
  if (src == dst || src->locked || dst->locked) return false;
  if (!src->pixels || !dst->pixels || src->offset || SDL_MUSTLOCK(dst)) return false;
  if ((src->flags | dst->flags) & SDL_HWSURFACE) return false;
  if (src->flags & SDL_SRCALPHA) return false;
  const SDL_PixelFormat* s = src->format;
  const SDL_PixelFormat* d = dst->format;
  return s->BytesPerPixel == 2 && d->BytesPerPixel == 2 && s->Amask == 0 && d->Amask == 0 && s->Rmask == d->Rmask &&
         s->Gmask == d->Gmask && s->Bmask == d->Bmask;
}

// One row: every source pixel that is not the key replaces the destination's.
void KeyedRow(const Uint16* s, Uint16* d, int n, Uint16 key) {
  int i = 0;
#if defined(__SSE2__)
  if (n >= 8) {
    const __m128i k = _mm_set1_epi16(static_cast<short>(key));
    // Without a branch on what the eight pixels hold: where keyed and other
    // pixels mix from one step to the next, a mispredicted branch cost more
    // than reading the destination every time.
    const auto step = [&](int at) {
      const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
      const __m128i keyed = _mm_cmpeq_epi16(sv, k);
      const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + at));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at),
                       _mm_or_si128(_mm_and_si128(keyed, dv), _mm_andnot_si128(keyed, sv)));
    };
    for (; i + 8 <= n; i += 8) step(i);
    // The last eight again: a pixel already copied comes out the same.
    if (i < n) step(n - 8);
    return;
  }
#endif
  for (; i < n; ++i)
    if (s[i] != key) d[i] = s[i];
}

// One row without a key. A row of a tile or a character is a few dozen
// bytes: copied in place, eight pixels a step, without a call per row; long
// rows go to the library's copy, faster there.
void PlainRow(const Uint16* s, Uint16* d, int n) {
#if defined(__SSE2__)
  if (n >= 8 && n <= 64) {
    const auto step = [&](int at) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at)));
    };
    int i = 0;
    for (; i + 8 <= n; i += 8) step(i);
    // The last eight again: the same pixels come out the same.
    if (i < n) step(n - 8);
    return;
  }
#endif
  std::memcpy(d, s, static_cast<std::size_t>(n) * 2);
}

void Copy(const SDL_Surface* src, int sx, int sy, SDL_Surface* dst, int dx, int dy, int w, int h) {
  const auto* s = static_cast<const Uint8*>(src->pixels) + sy * src->pitch + sx * 2;
  auto* d = static_cast<Uint8*>(dst->pixels) + dy * dst->pitch + dx * 2;
  // Pixels are 16-bit and SDL compares them as 32-bit values: a key beyond
  // 16 bits matches none of them.
  const bool keyed = (src->flags & SDL_SRCCOLORKEY) && src->format->colorkey <= 0xFFFF;
  const auto key = static_cast<Uint16>(src->format->colorkey);
  for (int y = 0; y < h; ++y, s += src->pitch, d += dst->pitch) {
    if (keyed)
      KeyedRow(reinterpret_cast<const Uint16*>(s), reinterpret_cast<Uint16*>(d), w, key);
    else
      PlainRow(reinterpret_cast<const Uint16*>(s), reinterpret_cast<Uint16*>(d), w);
  }
}

// Up to this width (a tile at zoom 1 and 2, a character at zoom 1) a keyed
// row is copied here faster than through SDL's runs; from about 48 pixels on
// SDL's runs are the faster.
constexpr int kKeyedWidthMax = 32;

}  // namespace

int Blit16(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect) {
  if (!src || !dst || !Drawable(src, dst) ||
      ((src->flags & SDL_SRCCOLORKEY) && (srcrect ? srcrect->w : src->w) > kKeyedWidthMax))
    return SDL_BlitSurface(src, srcrect, dst, dstrect);
  // SDL's own clipping, step by step, with its 16-bit rectangle fields.
  SDL_Rect fulldst;
  if (!dstrect) {
    fulldst.x = fulldst.y = 0;
    dstrect = &fulldst;
  }
  int srcx, srcy, w, h;
  if (srcrect) {
    srcx = srcrect->x;
    w = srcrect->w;
    if (srcx < 0) {
      w += srcx;
      dstrect->x = static_cast<Sint16>(dstrect->x - srcx);
      srcx = 0;
    }
    const int maxw = src->w - srcx;
    if (maxw < w) w = maxw;
    srcy = srcrect->y;
    h = srcrect->h;
    if (srcy < 0) {
      h += srcy;
      dstrect->y = static_cast<Sint16>(dstrect->y - srcy);
      srcy = 0;
    }
    const int maxh = src->h - srcy;
    if (maxh < h) h = maxh;
  } else {
    srcx = srcy = 0;
    w = src->w;
    h = src->h;
  }
  const SDL_Rect& clip = dst->clip_rect;
  int dx = clip.x - dstrect->x;
  if (dx > 0) {
    w -= dx;
    dstrect->x = static_cast<Sint16>(dstrect->x + dx);
    srcx += dx;
  }
  dx = dstrect->x + w - clip.x - clip.w;
  if (dx > 0) w -= dx;
  int dy = clip.y - dstrect->y;
  if (dy > 0) {
    h -= dy;
    dstrect->y = static_cast<Sint16>(dstrect->y + dy);
    srcy += dy;
  }
  dy = dstrect->y + h - clip.y - clip.h;
  if (dy > 0) h -= dy;
  if (w <= 0 || h <= 0) {
    dstrect->w = dstrect->h = 0;
    return 0;
  }
  dstrect->w = static_cast<Uint16>(w);
  dstrect->h = static_cast<Uint16>(h);
  Copy(src, srcx, srcy, dst, dstrect->x, dstrect->y, w, h);
  return 0;
}

int FillZero(SDL_Surface* dst, SDL_Rect* dstrect) {
  if (!dst || dst->locked || !dst->pixels || SDL_MUSTLOCK(dst) || (dst->flags & SDL_HWSURFACE))
    return SDL_FillRect(dst, dstrect, 0);
  SDL_Rect area = dst->clip_rect;
  if (dstrect) {
    // SDL's clipping: the rectangle becomes its part inside the clip.
    const SDL_Rect& clip = dst->clip_rect;
    const int left = dstrect->x > clip.x ? dstrect->x : clip.x;
    const int right = dstrect->x + dstrect->w < clip.x + clip.w ? dstrect->x + dstrect->w : clip.x + clip.w;
    const int top = dstrect->y > clip.y ? dstrect->y : clip.y;
    const int bottom = dstrect->y + dstrect->h < clip.y + clip.h ? dstrect->y + dstrect->h : clip.y + clip.h;
    area.x = static_cast<Sint16>(left);
    area.y = static_cast<Sint16>(top);
    area.w = static_cast<Uint16>(right > left ? right - left : 0);
    area.h = static_cast<Uint16>(bottom > top ? bottom - top : 0);
    *dstrect = area;
    if (area.w == 0 || area.h == 0) return 0;
  }
  const std::size_t bytes = static_cast<std::size_t>(area.w) * dst->format->BytesPerPixel;
  auto* row = static_cast<Uint8*>(dst->pixels) + area.y * dst->pitch + area.x * dst->format->BytesPerPixel;
  for (int y = 0; y < area.h; ++y, row += dst->pitch) std::memset(row, 0, bytes);
  return 0;
}

bool NoPixelIs16(SDL_Surface* surface, Uint32 key) {
  if (!surface || surface->format->BytesPerPixel != 2) return false;
  if (key > 0xFFFF) return true;
  const bool lock = SDL_MUSTLOCK(surface);
  if (lock && SDL_LockSurface(surface) != 0) return false;
  bool none = surface->pixels != nullptr;
  const auto* row = static_cast<const Uint8*>(surface->pixels);
  for (int y = 0; none && y < surface->h; ++y, row += surface->pitch) {
    const auto* p = reinterpret_cast<const Uint16*>(row);
    for (int x = 0; x < surface->w; ++x) {
      if (p[x] == key) {
        none = false;
        break;
      }
    }
  }
  if (lock) SDL_UnlockSurface(surface);
  return none;
}

}  // namespace qm
