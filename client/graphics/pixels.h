// Raw pixel access and the nearest-neighbour scaler every magnification
// goes through.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace qm {

// The pixel value at (x, y) for 1 to 4 bytes per pixel (three-byte pixels
// most significant byte first); 0 for another depth or outside the surface.
// The caller locks the surface when SDL requires it.
std::uint32_t GetPixel(SDL_Surface* surface, int x, int y);
// Writes the pixel value; nothing for another depth or outside the surface.
void PutPixel(SDL_Surface* surface, int x, int y, std::uint32_t pixel);

// Copies the source rectangle onto the destination rectangle, nearest
// neighbour in 16.16 fixed point, `bias` added to both steps. A null
// rectangle means the surface's clip rectangle. Pixel values are copied
// unchanged (same format expected). Pixels that would be read or written
// outside either surface are skipped; an empty destination copies nothing.
void ScaleSurfaceRect(int bias, SDL_Surface* source, const SDL_Rect* sourceRect, SDL_Surface* dest,
                      const SDL_Rect* destRect);

// The 16.16 step for a source and destination length.
std::int64_t ScaleStep(int sourceLength, int destLength, int bias);

}  // namespace qm
