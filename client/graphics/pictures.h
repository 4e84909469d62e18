// Loading pictures: magnified by the zoom once, palette pictures tinted for
// dark maps; and the small surface helpers every sprite class uses.
#pragma once

#include <SDL.h>

#include <string>

namespace qm {

// What LoadImage reads from the game state; tests pass their own.
struct PictureParams {
  int Zoom = 1;
  int Effect = 0;
  int TintMode = 0;
  int ScaleBias = 0;
  std::string ClientDir;  // a picture that fails to load is deleted only here
};

// The current values of the game state.
PictureParams CurrentPictureParams();

// Loads a picture file (a full path whose last part is a name from outside:
// checked with SafeLocalName, accents stripped). With Zoom 1 and no Effect
// the picture comes back as loaded; otherwise a copy magnified by Zoom, an
// 8-bit picture with its palette tinted by TintMode when `tinted` is set.
// Sets no colour key. A picture that fails to load is deleted (so that it is
// fetched again) when it lies in the client folder; the result is then null.
SDL_Surface* LoadImage(const std::string& fileName, bool tinted);
SDL_Surface* LoadImage(const std::string& fileName, bool tinted, const PictureParams& params);

// One palette entry through a tint mode (0 and 4 to 6 leave it unchanged).
SDL_Color TintColour(SDL_Color colour, int tintMode);

// A new software surface of w x h in the source's own format: the same depth
// and colour masks, or for a palette picture 8-bit with its palette. Null
// when the source is null or SDL fails.
SDL_Surface* CreateSurfaceLike(SDL_Surface* source, int w, int h);

// An 8-bit software surface of w x h with the palette of `paletteSource`
// (when it has one). Null when SDL fails.
SDL_Surface* CreatePaletteSurface(int w, int h, SDL_Surface* paletteSource);

// Copies the real number of palette entries; nothing when either surface
// has no palette.
void CopyPalette(SDL_Surface* from, SDL_Surface* to);

// The transparent convention: colour key 0 with the flags 0x5100. Does
// nothing on a null surface.
void SetColourKey0(SDL_Surface* surface);

}  // namespace qm
