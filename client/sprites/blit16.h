// The blit of the map view's tiles and sprites. The screen is 16-bit and so
// is every picture converted to its format; SDL copies such a small picture
// through its run-length code, whose start-up for each run of a few dozen
// bytes costs more than the pixels, and clips it through two calls. Here a
// copy between two 16-bit surfaces of one format is done in place, eight
// pixels a step; anything else goes to SDL. So does the black fill under
// the map.
#pragma once

#include <SDL.h>

namespace qm {

// SDL_BlitSurface, pixel for pixel, with the same clipped destination
// rectangle written back and the same result. Drawn here when both surfaces
// are 16-bit software surfaces with the same colour masks, no alpha channel
// and no per-surface alpha; a colour-keyed source leaves the destination
// wherever its pixel equals the key.
int Blit16(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect);

// SDL_FillRect with the pixel value 0, pixel for pixel: SDL fills through
// stores that bypass the cache, so that the blits drawn over the fill next
// find the screen gone from it; this fill keeps it there. A null rectangle
// fills the clip rectangle.
int FillZero(SDL_Surface* dst, SDL_Rect* dstrect);

// Whether every pixel of a 16-bit surface differs from `key`, so that a
// colour-keyed copy of it is a plain copy. False for another depth.
bool NoPixelIs16(SDL_Surface* surface, Uint32 key);

}  // namespace qm
