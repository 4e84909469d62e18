#include "client/graphics/window_surface.h"

#include "client/core/game_state.h"
#include "client/graphics/pictures.h"
#include "client/graphics/pixels.h"

namespace qm {
namespace {

void BlitPiece(SDL_Surface* skin, int sx, int sy, int w, int h, SDL_Surface* dest, int x, int y) {
  SDL_Rect from{static_cast<Sint16>(sx), static_cast<Sint16>(sy), static_cast<Uint16>(w), static_cast<Uint16>(h)};
  SDL_Rect to{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
  SDL_BlitSurface(skin, &from, dest, &to);
}

}  // namespace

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
  for (int i = 3; i <= w - 3 && i * z < w; ++i) {
    BlitPiece(skin, 35 * z, 0, z, 3 * z, window, i * z, 0);
    BlitPiece(skin, 35 * z, 0, z, 3 * z, window, i * z, h - 2 * z);
  }
  for (int i = 3; i <= h - 3 && i * z < h; ++i) {
    BlitPiece(skin, 32 * z, 3 * z, 3 * z, z, window, 0, i * z);
    BlitPiece(skin, 32 * z, 3 * z, 3 * z, z, window, w - 2 * z, i * z);
  }

  // Corners last, over the edges.
  BlitPiece(skin, 32 * z, 0, 3 * z, 3 * z, window, 0, 0);
  BlitPiece(skin, 60 * z, 0, 3 * z, 3 * z, window, w - 3 * z, 0);
  BlitPiece(skin, 32 * z, 28 * z, 3 * z, 3 * z, window, 0, h - 3 * z);
  BlitPiece(skin, 60 * z, 28 * z, 3 * z, 3 * z, window, w - 3 * z, h - 3 * z);
  return window;
}

}  // namespace qm
