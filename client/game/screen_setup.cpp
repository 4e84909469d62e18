#include "client/game/screen_setup.h"

#include <SDL.h>

#include <algorithm>

#include "client/state/game_state.h"

namespace qm {

bool ChooseVideoMode(int zoom, int screenWidth, int screenHeight, int fullScreen, VideoMode& mode) {
  if (zoom < 0) return false;
  if (zoom == 0) {
    mode.Width = screenWidth;
    mode.Height = screenHeight;
  } else {
    // Compared before multiplying, so a huge zoom cannot overflow.
    if (zoom > kMaxScreenSide / 240) return false;
    mode.Width = 320 * zoom;
    mode.Height = 240 * zoom;
  }
  if (mode.Width <= 0 || mode.Height <= 0 || mode.Width > kMaxScreenSide || mode.Height > kMaxScreenSide) {
    return false;
  }
  mode.Flags = fullScreen > 0 ? (SDL_FULLSCREEN | SDL_HWPALETTE) : (SDL_DOUBLEBUF | SDL_HWPALETTE);
  return true;
}

void CalculeZoom(int& zoom, int& decalageX, int& decalageY, int& scaleBias) {
  if (zoom == 0) {
    // The largest z with 320z < width and 240z < height; a screen too small
    // for even that still gets zoom 1 (the picture is cut at its edges).
    int z = 0;
    if (decalageX > 0 && decalageY > 0) z = std::min((decalageX - 1) / 320, (decalageY - 1) / 240);
    zoom = std::max(z, 1);
    decalageX = std::max((decalageX - 320 * zoom) / 2, 0);
    decalageY = std::max((decalageY - 240 * zoom) / 2, 0);
  } else {
    decalageX = 0;
    decalageY = 0;
  }
  scaleBias = zoom == 3 ? 1 : 0;
}

void CalculeZoom(GameState& g) { CalculeZoom(g.Zoom, g.DecalageX, g.DecalageY, g.ScaleBias); }

}  // namespace qm
