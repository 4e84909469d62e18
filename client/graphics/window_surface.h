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

}  // namespace qm
