/*
 * Loads picture files for sprites and, when zoom or an effect is active, rebuilds them as
 * magnified copies whose palettes may be tinted. LoadImage checks and cleans the file name and
 * loads the file with SDL_image. It then stretches the loaded surface with ScaleSurfaceRect into a
 * copy made here and frees the original. The small helpers create surfaces in a source's format,
 * copy palettes and set the zero colour key used for transparency.
 */
#include "client/graphics/pictures.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "client/graphics/pixels.h"
#include "client/sprites/sprite_engine.h"
#include "client/state/game_state.h"
#include "shared/file_names.h"
#include "shared/logger.h"

namespace qm {
namespace {

// Subtracts only when the value exceeds the amount; otherwise the value stays as it is: Minus(30,
// 25) is 5, Minus(20, 25) stays 20.
Uint8 Minus(Uint8 v, int amount) { return v > amount ? static_cast<Uint8>(v - amount) : v; }

}  // namespace

PictureParams CurrentPictureParams() {
  PictureParams p;
  p.Zoom = Game.Zoom;
  p.Effect = Game.Effect;
  p.TintMode = Game.TintMode;
  p.ScaleBias = Game.ScaleBias;
  p.ClientDir = Game.AppDir;
  return p;
}

SDL_Color TintColour(SDL_Color c, int tintMode) {
  switch (tintMode) {
    case 1:  // darkness
      c.r = Minus(c.r, 25);
      c.g = Minus(c.g, 20);
      c.b = Minus(c.b, 20);
      break;
    case 2:
      c.r = 0;
      c.g = Minus(c.g, 40);
      break;
    case 3:
      // Limited to values below 215 so the addition stays within a byte: 214 becomes 254, and 215
      // and up are unchanged.
      if (c.r < 215) c.r = static_cast<Uint8>(c.r + 40);
      c.g = Minus(c.g, 80);
      c.b = Minus(c.b, 80);
      break;
    default:
      break;
  }
  return c;
}

void CopyPalette(SDL_Surface* from, SDL_Surface* to) {
  if (!from || !to || !from->format->palette || !to->format->palette) return;
  const SDL_Palette* pal = from->format->palette;
  // Only entries present in both palettes are copied, so a smaller destination palette is not
  // written past its count.
  const int count = std::min(pal->ncolors, to->format->palette->ncolors);
  if (count > 0) SDL_SetColors(to, pal->colors, 0, count);
}

SDL_Surface* CreatePaletteSurface(int w, int h, SDL_Surface* paletteSource) {
  SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0);
  if (s) CopyPalette(paletteSource, s);
  return s;
}

SDL_Surface* CreateSurfaceLike(SDL_Surface* source, int w, int h) {
  if (!source) return nullptr;
  const SDL_PixelFormat* f = source->format;
  if (f->palette) return CreatePaletteSurface(w, h, source);
  return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
}

void SetColourKey0(SDL_Surface* surface) {
  if (surface) SDL_SetColorKey(surface, kSpriteKeyFlags, 0);
}

SDL_Surface* LoadImage(const std::string& fileName, bool tinted) {
  return LoadImage(fileName, tinted, CurrentPictureParams());
}

SDL_Surface* LoadImage(const std::string& fileName, bool tinted, const PictureParams& params) {
  const auto slash = fileName.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
  // Accents are stripped and the name is checked only in the last path part; the folder is kept as
  // given.
  const std::string name = EnleveAccents(slash == std::string::npos ? fileName : fileName.substr(slash + 1));
  if (!SafeLocalName(name)) {
    LogError("Nom de fichier refus\xE9 : " + fileName, "LoadImage");
    return nullptr;
  }
  const std::string path = folder + name;

  SDL_Surface* picture = IMG_Load(path.c_str());
  if (!picture) {
    // Deleted so that the file updater fetches it again; never outside the
    // client folder (a bare name is taken in the working folder, which is it).
    if (folder.empty() || (!params.ClientDir.empty() && folder == params.ClientDir)) std::remove(path.c_str());
    LogError("Impossible de charger " + fileName, "LoadImage");
    return nullptr;
  }
  if (params.Zoom <= 1 && params.Effect <= 0) return picture;

  // A zoom below 1 counts as 1, so an effect alone yields a same-size copy; a 24 x 32 picture at
  // zoom 2 becomes 48 x 64.
  const int zoom = std::max(params.Zoom, 1);
  const int w = picture->w * zoom, h = picture->h * zoom;
  SDL_Surface* copy = nullptr;
  if (picture->format->palette) {
    copy = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0);
    if (copy) {
      // Entries past the picture's own count stay black.
      const SDL_Palette* pal = picture->format->palette;
      // Tinting applies only when the caller asks for it; mode 0 copies the colours unchanged.
      const int mode = tinted ? params.TintMode : 0;
      const int count = std::min(pal->ncolors, 256);
      std::vector<SDL_Color> colours(static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i) colours[static_cast<std::size_t>(i)] = TintColour(pal->colors[i], mode);
      if (count > 0) SDL_SetColors(copy, colours.data(), 0, count);
    }
  } else {
    copy = CreateSurfaceLike(picture, w, h);
  }
  if (!copy) {
    LogError(std::string("Impossible de cr\xE9" "er la surface : ") + SDL_GetError(), "LoadImage");
    SDL_FreeSurface(picture);
    return nullptr;
  }
  SDL_Rect from{0, 0, static_cast<Uint16>(picture->w), static_cast<Uint16>(picture->h)};
  SDL_Rect to{0, 0, static_cast<Uint16>(w), static_cast<Uint16>(h)};
  // The whole picture is stretched onto the whole copy; the copy has the picture's depth, so pixel
  // values transfer unchanged.
  ScaleSurfaceRect(params.ScaleBias, picture, &from, copy, &to);
  SDL_FreeSurface(picture);
  return copy;
}

}  // namespace qm
