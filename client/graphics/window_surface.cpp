#include "client/graphics/window_surface.h"

#include <algorithm>

#include "client/graphics/pictures.h"
#include "client/graphics/pixels.h"
#include "client/state/game_state.h"

namespace qm {
namespace {

void BlitPiece(SDL_Surface* skin, int sx, int sy, int w, int h, SDL_Surface* dest, int x, int y) {
  BlitSkinPiece(skin, sx, sy, w, h, dest, x, y);
}

}  // namespace

void BlitSkinPiece(SDL_Surface* skin, int sx, int sy, int w, int h, SDL_Surface* dest, int x, int y) {
  if (!skin || !dest) return;
  SDL_Rect from{static_cast<Sint16>(sx), static_cast<Sint16>(sy), static_cast<Uint16>(w), static_cast<Uint16>(h)};
  SDL_Rect to{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
  SDL_BlitSurface(skin, &from, dest, &to);
}

// Between two 8-bit surfaces of the same palette a blit copies indices
// unchanged but for the skin's colour key, so that is done here directly;
// anything else goes through SDL one blit at a time.
void TilePiece(SDL_Surface* skin, int sx, int sy, int pw, int ph, int count, bool alongX, SDL_Surface* dest, int x,
               int y) {
  if (count <= 0 || !skin || !dest) return;
  const int advance = alongX ? pw : ph;
  if (skin->format->BytesPerPixel != 1 || dest->format->BytesPerPixel != 1 || SDL_MUSTLOCK(skin) ||
      SDL_MUSTLOCK(dest)) {
    for (int k = 0; k < count; ++k)
      BlitPiece(skin, sx, sy, pw, ph, dest, alongX ? x + k * advance : x, alongX ? y : y + k * advance);
    return;
  }
  const bool keyed = (skin->flags & SDL_SRCCOLORKEY) != 0;
  const Uint8 key = static_cast<Uint8>(skin->format->colorkey);
  const SDL_Rect& clip = dest->clip_rect;
  for (int k = 0; k < count; ++k) {
    const int px = alongX ? x + k * advance : x, py = alongX ? y : y + k * advance;
    for (int r = 0; r < ph; ++r) {
      const int srow = sy + r, dy = py + r;
      if (srow < 0 || srow >= skin->h || dy < clip.y || dy >= clip.y + clip.h) continue;
      const Uint8* from = static_cast<const Uint8*>(skin->pixels) + srow * skin->pitch;
      Uint8* to = static_cast<Uint8*>(dest->pixels) + dy * dest->pitch;
      for (int c = 0; c < pw; ++c) {
        const int scol = sx + c, dx = px + c;
        if (scol < 0 || scol >= skin->w || dx < clip.x || dx >= clip.x + clip.w) continue;
        const Uint8 v = from[scol];
        if (!keyed || v != key) to[dx] = v;
      }
    }
  }
}

SDL_Surface* BuildWindowSurface(int w, int h) {
  return BuildWindowSurface(Game.SystemSurface, Game.Zoom, Game.ScaleBias, w, h);
}

SDL_Surface* BuildWindowSurface(SDL_Surface* skin, int zoom, int scaleBias, int w, int h) {
  if (w <= 0 || h <= 0) return nullptr;
  SDL_Surface* window = CreatePaletteSurface(w, h, skin);
  if (!window || !skin) return window;
  const int z = zoom < 1 ? 1 : zoom;

  // Background: the 32x32 piece stretched over the whole window.
  SDL_Surface* piece = CreatePaletteSurface(32 * z, 32 * z, skin);
  if (piece) {
    BlitPiece(skin, 0, 0, 32 * z, 32 * z, piece, 0, 0);
    SDL_Rect from{0, 0, static_cast<Uint16>(32 * z), static_cast<Uint16>(32 * z)};
    SDL_Rect to{0, 0, static_cast<Uint16>(w), static_cast<Uint16>(h)};
    ScaleSurfaceRect(scaleBias, piece, &from, window, &to);
    SDL_FreeSurface(piece);
  }

  // Edges, stepped in screen pixels from 3 to w - 3 but placed at i * zoom:
  // past the border they are clipped away, so the loops stop there. The
  // bottom and right edges start 2 units inside the border.
  const int across = std::min(w - 3, (w + z - 1) / z - 1) - 2;  // pieces at i = 3, 4, ... still inside
  const int down = std::min(h - 3, (h + z - 1) / z - 1) - 2;
  TilePiece(skin, 35 * z, 0, z, 3 * z, across, true, window, 3 * z, 0);
  TilePiece(skin, 35 * z, 0, z, 3 * z, across, true, window, 3 * z, h - 2 * z);
  TilePiece(skin, 32 * z, 3 * z, 3 * z, z, down, false, window, 0, 3 * z);
  TilePiece(skin, 32 * z, 3 * z, 3 * z, z, down, false, window, w - 2 * z, 3 * z);

  // Corners last, over the edges.
  BlitPiece(skin, 32 * z, 0, 3 * z, 3 * z, window, 0, 0);
  BlitPiece(skin, 60 * z, 0, 3 * z, 3 * z, window, w - 3 * z, 0);
  BlitPiece(skin, 32 * z, 28 * z, 3 * z, 3 * z, window, 0, h - 3 * z);
  BlitPiece(skin, 60 * z, 28 * z, 3 * z, 3 * z, window, w - 3 * z, h - 3 * z);
  return window;
}

}  // namespace qm
