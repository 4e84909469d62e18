// Screen geometry of the client: the video mode it asks for and the fit of
// the 320 x 240 logical picture to the launcher's screen (CalculeZoom).
#pragma once

#include <cstdint>

namespace qm {

struct GameState;

// The largest width or height of a video mode the client asks for: beyond it
// SDL 1.2's 16-bit coordinates no longer reach every pixel.
inline constexpr int kMaxScreenSide = 8192;

struct VideoMode {
  int Width = 0, Height = 0;
  std::uint32_t Flags = 0;
};

// The mode for the settings: the launcher's screen size with Zoom 0, else
// 320 x 240 times the zoom; 16 bits per pixel; full screen with a hardware
// palette when fullScreen > 0, else a double-buffered window with a hardware
// palette. False when the size is not positive or exceeds kMaxScreenSide.
bool ChooseVideoMode(int zoom, int screenWidth, int screenHeight, int fullScreen, VideoMode& mode);

// CalculeZoom: with Zoom 0, the largest zoom z (at least 1) with 320z below
// the width and 240z below the height, both strictly, and the picture's
// origin centring it on that screen (never negative); otherwise the origin
// is (0, 0). ScaleBias is 1 at zoom 3, else 0.
void CalculeZoom(int& zoom, int& decalageX, int& decalageY, int& scaleBias);
void CalculeZoom(GameState& g);

}  // namespace qm
