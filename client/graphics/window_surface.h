// The background and frame of every game window, cut from the window skin.
#pragma once

#include <SDL.h>

namespace qm {

// Creates an 8-bit surface of w x h screen pixels with the skin's palette
// and draws the stretched background, the tiled edges and the four corners
// from the skin (pieces at `zoom` times their unmagnified place). Without a
// skin the surface comes back blank (all index 0). Null when w or h is not
// positive or SDL fails. The caller owns and frees the surface.
SDL_Surface* BuildWindowSurface(SDL_Surface* skin, int zoom, int scaleBias, int w, int h);
// The same with the game state's SystemSurface, Zoom and ScaleBias.
SDL_Surface* BuildWindowSurface(int w, int h);

// One blit of the skin rectangle (sx, sy, w, h), in screen pixels, onto
// `dest` at (x, y). Nothing without either surface.
void BlitSkinPiece(SDL_Surface* skin, int sx, int sy, int w, int h, SDL_Surface* dest, int x, int y);
// The skin piece (sx, sy, pw, ph) tiled `count` times from (x, y), one piece
// after the other along x (or y): what as many blits would give.
void TilePiece(SDL_Surface* skin, int sx, int sy, int pw, int ph, int count, bool alongX, SDL_Surface* dest, int x,
               int y);

}  // namespace qm
