// Synthetic pictures, sounds and the font of a client folder, for tests and
// the demo world. Palette pictures give every region its own palette index,
// so a test can read back exactly which piece landed where; index 0 is only
// ever the transparent colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm::test {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// An 8-bit picture: one palette index per pixel, row by row.
struct IndexedPicture {
  int w = 0, h = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<Rgb> palette;  // its real colour count goes into the file

  IndexedPicture(int width, int height, std::vector<Rgb> colours);
  std::uint8_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * w + x]; }
  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * w + x]; }
  void Fill(int x, int y, int fw, int fh, std::uint8_t index);
};

// A true-colour picture, three bytes per pixel (r, g, b), row by row.
struct RgbPicture {
  int w = 0, h = 0;
  std::vector<std::uint8_t> pixels;

  RgbPicture(int width, int height);
  void Fill(int x, int y, int fw, int fh, Rgb colour);
};

// File writers; each throws std::runtime_error on failure.
void WritePng(const std::string& path, const IndexedPicture& picture);
void WritePng(const std::string& path, const RgbPicture& picture);
void WriteJpeg(const std::string& path, const RgbPicture& picture, int quality = 95);
// Unsigned 8-bit mono PCM at `rate` samples per second: a square wave.
void WriteWav(const std::string& path, int samples, int rate = 22050);

// The fixture palette: 0 and 1 black (0 is the colour key), 2 white, 3 red,
// then one distinct colour per index up to `count` entries.
std::vector<Rgb> FixturePalette(int count = 96);

// Palette indices of the window skin "System.png" (160 x 80 units).
namespace skin {
inline constexpr std::uint8_t kBackground[4] = {10, 11, 12, 13};  // quadrants TL, TR, BL, BR
inline constexpr std::uint8_t kHorizontalEdge[3] = {20, 21, 22};  // rows 0, 1, 2 of (35, 0) 1 x 3
inline constexpr std::uint8_t kVerticalEdge[3] = {23, 24, 25};    // columns 0, 1, 2 of (32, 3) 3 x 1
inline constexpr std::uint8_t kFrameBlock = 26;                   // the rest of the 32 x 32 block at (32, 0)
inline constexpr std::uint8_t kCornerTL = 30, kCornerTR = 31, kCornerBL = 32, kCornerBR = 33;
inline constexpr std::uint8_t kCursorA = 40, kCursorB = 41;  // blocks at (64, 0) and (96, 0)
inline constexpr std::uint8_t kArrowUp = 42, kArrowDown = 43;  // (43, 9) and (43, 17), 10 x 6
// 16 x 16 colour blocks at (16, 48), (64, 48), (128, 48), (16, 64), (80, 64).
inline constexpr std::uint8_t kBlock16_48 = 50, kBlock64_48 = 51, kBlock128_48 = 52, kBlock16_64 = 53,
                              kBlock80_64 = 54;
}  // namespace skin

IndexedPicture SystemSkin();
// Frames of fw x fh side by side in `columns` and `rows`; frame (c, r) is
// filled with index 1 + r * columns + c + `firstIndex` - 1, except a 2 x 2
// transparent corner at its top left.
IndexedPicture CharacterSheet(int fw, int fh, int columns, int rows, int firstIndex = 1);
// 16 x 16 tiles; tile (c, r) has index 1 + r * columns + c.
IndexedPicture TileSet(int columns, int rows);
IndexedPicture Flasks();        // "fioles.png", 64 x 216
IndexedPicture XpFrame();       // "xp.png", 320 x 15
IndexedPicture RainDrop();      // "pluie.png", 5 x 5
IndexedPicture SnowFlake();     // "neige.png", 5 x 5
IndexedPicture FogPicture();    // "brouillard.png", 352 x 248
IndexedPicture DarknessMask();  // "SDL_Ob.dll", 320 x 240, a clear hole in the middle
// An artwork of w x h: its upper `split` rows one colour, the rest another,
// with a one-pixel-wide bar of a third colour down column 0.
RgbPicture Artwork(int w, int h, int split, Rgb upper, Rgb lower, Rgb bar);

// The font of the client: "arial.ttf" is a free sans font copied under that
// name, Liberation Sans (Arial's metrics) when installed, else DejaVu Sans.
// Returns the installed path.
std::string InstallFont(const std::string& clientDir);
// Path of the free sans font the tests use.
std::string FreeSansFontPath();

// Writes the client folder's standard pictures: System.png, fioles.png,
// xp.png, SDL_Ob.dll, Chipset\pluie.png, Chipset\neige.png,
// Chipset\brouillard.png, Chipset\guerrier01.png, Chipset\tiles.png, and
// the font.
void MakeClientPictures(const std::string& clientDir);

}  // namespace qm::test
