/*
 * Paints the client's pictures pixel by pixel and writes them as PNG through libpng, JPEG through
 * libjpeg, or builds a small WAV file by hand. IndexedPicture and RgbPicture hold raw pixel
 * buffers with clipped Fill; WritePng and WriteJpeg open the file through FileCloser, so it is
 * closed on every path, including throws. Each named picture fills fixed rectangles with chosen
 * palette indices, from FixturePalette, whose colours tell indices apart. MakeClientPictures
 * writes a set of them, plus a copy of a free sans font, into a client folder. Open or encode
 * failures end in std::runtime_error naming the path.
 */
#include "tests/tools/picture_fixtures.h"

#include <png.h>
#include <sys/stat.h>
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include <csetjmp>
#include <fstream>
#include <stdexcept>

namespace qm::test {
namespace {

// Closes the file when the scope ends, so a throw after OpenForWrite does not leave it open; a
// null pointer is skipped.
struct FileCloser {
  FILE* f;
  ~FileCloser() {
    if (f) std::fclose(f);
  }
};

FILE* OpenForWrite(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path);
  return f;
}

// libpng reports errors by longjmp; turn them into a flag for the caller.
bool WritePngRows(FILE* f, int w, int h, int colourType, const std::vector<Rgb>* palette,
                  const std::vector<std::uint8_t>& pixels, int bytesPerPixel) {
  // Returns false instead of throwing, and the callers throw; both libpng structs are freed on
  // every path.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Declared before setjmp, so a longjmp back to it does not jump over their construction.
  std::vector<png_color> colours;
  std::vector<png_bytep> rows(static_cast<std::size_t>(h));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (palette) {
    for (const Rgb& c : *palette) colours.push_back(png_color{c.r, c.g, c.b});
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  }
  // Row y starts y * w * bytesPerPixel bytes into pixels: 1 byte per pixel for a palette, 3 for
  // RGB.
  for (int y = 0; y < h; ++y)
    rows[static_cast<std::size_t>(y)] =
        const_cast<png_bytep>(pixels.data()) + static_cast<std::size_t>(y) * w * bytesPerPixel;
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

void PutLE(std::string& out, std::uint32_t v, int bytes) {
  // Least significant byte first: PutLE(out, 44, 4) appends 44, 0, 0, 0.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void SaveTo(const std::string& path, const IndexedPicture& p) { WritePng(path, p); }

}  // namespace

IndexedPicture::IndexedPicture(int width, int height, std::vector<Rgb> colours)
    : w(width), h(height), pixels(static_cast<std::size_t>(width) * height, 0), palette(std::move(colours)) {}

void IndexedPicture::Fill(int x, int y, int fw, int fh, std::uint8_t index) {
  // Clipped to the picture: loops stop at w and h and negative coordinates are skipped, so
  // Fill(-2, 0, 4, 1, i) paints only x = 0 and 1.
  for (int j = y; j < y + fh && j < h; ++j)
    for (int i = x; i < x + fw && i < w; ++i)
      if (i >= 0 && j >= 0) At(i, j) = index;
}

RgbPicture::RgbPicture(int width, int height)
    : w(width), h(height), pixels(static_cast<std::size_t>(width) * height * 3, 0) {}

void RgbPicture::Fill(int x, int y, int fw, int fh, Rgb c) {
  for (int j = y; j < y + fh && j < h; ++j)
    for (int i = x; i < x + fw && i < w; ++i) {
      if (i < 0 || j < 0) continue;
      // Three bytes per pixel, row after row: pixel (i, j) starts at (j * w + i) * 3.
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(j) * w + i) * 3];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
}

void WritePng(const std::string& path, const IndexedPicture& picture) {
  FileCloser f{OpenForWrite(path)};
  if (!WritePngRows(f.f, picture.w, picture.h, PNG_COLOR_TYPE_PALETTE, &picture.palette, picture.pixels, 1))
    throw std::runtime_error("cannot encode " + path);
}

void WritePng(const std::string& path, const RgbPicture& picture) {
  FileCloser f{OpenForWrite(path)};
  if (!WritePngRows(f.f, picture.w, picture.h, PNG_COLOR_TYPE_RGB, nullptr, picture.pixels, 3))
    throw std::runtime_error("cannot encode " + path);
}

void WriteJpeg(const std::string& path, const RgbPicture& picture, int quality) {
  FileCloser f{OpenForWrite(path)};
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);  // fatal errors end the test program: fine for fixtures
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f.f);
  cinfo.image_width = static_cast<JDIMENSION>(picture.w);
  cinfo.image_height = static_cast<JDIMENSION>(picture.h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // Rows go one at a time, row n starting n * w * 3 bytes in, the layout RgbPicture uses.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(picture.pixels.data()) +
                   static_cast<std::size_t>(cinfo.next_scanline) * picture.w * 3;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
}

void WriteWav(const std::string& path, int samples, int rate) {
  std::string data;
  // The level switches every 25 samples: 0..24 at 0x60, 25..49 at 0xA0, an unsigned 8-bit mono
  // square wave.
  for (int i = 0; i < samples; ++i) data.push_back(static_cast<char>((i / 25) % 2 ? 0xA0 : 0x60));
  std::string out = "RIFF";
  // The RIFF size counts what follows its field: "WAVE" (4) + fmt header and body (8 + 16) + data
  // header (8) = 36, plus the data.
  PutLE(out, static_cast<std::uint32_t>(36 + data.size()), 4);
  out += "WAVEfmt ";
  PutLE(out, 16, 4);
  PutLE(out, 1, 2);  // PCM
  PutLE(out, 1, 2);  // mono
  PutLE(out, static_cast<std::uint32_t>(rate), 4);
  // With 8-bit mono, bytes per second equal the sample rate and a block is one byte.
  PutLE(out, static_cast<std::uint32_t>(rate), 4);  // bytes per second
  PutLE(out, 1, 2);                                 // block align
  PutLE(out, 8, 2);                                 // bits per sample
  out += "data";
  PutLE(out, static_cast<std::uint32_t>(data.size()), 4);
  out += data;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}

std::vector<Rgb> FixturePalette(int count) {
  // Indices 0 and 1 stay black, 2 is white, 3 red, and from 4 on the red component equals the
  // index, so a pixel's colour gives back its index.
  std::vector<Rgb> p(static_cast<std::size_t>(count));
  if (count > 2) p[2] = {255, 255, 255};
  if (count > 3) p[3] = {255, 0, 0};
  for (int i = 4; i < count; ++i)
    p[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                      static_cast<std::uint8_t>((i * 67) % 256)};  // red alone tells them apart
  return p;
}

IndexedPicture SystemSkin() {
  using namespace skin;
  IndexedPicture p(160, 80, FixturePalette(64));
  p.Fill(0, 0, 16, 16, kBackground[0]);
  p.Fill(16, 0, 16, 16, kBackground[1]);
  p.Fill(0, 16, 16, 16, kBackground[2]);
  p.Fill(16, 16, 16, 16, kBackground[3]);
  // The frame block is filled first, so the edge pixels, corners and arrows painted after it
  // overwrite parts of it.
  p.Fill(32, 0, 32, 32, kFrameBlock);
  for (int r = 0; r < 3; ++r) p.At(35, r) = kHorizontalEdge[r];
  for (int c = 0; c < 3; ++c) p.At(32 + c, 3) = kVerticalEdge[c];
  p.Fill(32, 0, 3, 3, kCornerTL);
  p.Fill(60, 0, 3, 3, kCornerTR);
  p.Fill(32, 28, 3, 3, kCornerBL);
  p.Fill(60, 28, 3, 3, kCornerBR);
  p.Fill(43, 9, 10, 6, kArrowUp);
  p.Fill(43, 17, 10, 6, kArrowDown);
  p.Fill(64, 0, 32, 32, kCursorA);
  p.Fill(96, 0, 32, 32, kCursorB);
  p.Fill(16, 48, 16, 16, kBlock16_48);
  p.Fill(64, 48, 16, 16, kBlock64_48);
  p.Fill(128, 48, 16, 16, kBlock128_48);
  p.Fill(16, 64, 16, 16, kBlock16_64);
  p.Fill(80, 64, 16, 16, kBlock80_64);
  return p;
}

IndexedPicture CharacterSheet(int fw, int fh, int columns, int rows, int firstIndex) {
  IndexedPicture p(fw * columns, fh * rows, FixturePalette(256));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      // Frame (c, r) gets firstIndex + r * columns + c, e.g. column 2 of row 1 in a 6-column sheet
      // gets firstIndex + 8, and its top-left 2 x 2 pixels become index 0.
      const int index = firstIndex + r * columns + c;
      p.Fill(c * fw, r * fh, fw, fh, static_cast<std::uint8_t>(index));
      p.Fill(c * fw, r * fh, 2, 2, 0);
    }
  return p;
}

IndexedPicture TileSet(int columns, int rows) {
  IndexedPicture p(16 * columns, 16 * rows, FixturePalette(256));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) p.Fill(16 * c, 16 * r, 16, 16, static_cast<std::uint8_t>(1 + r * columns + c));
  return p;
}

IndexedPicture Flasks() {
  // Two 16 x 21 tops in columns 0 and 32, then three 72-pixel bands from y = 21, 93 and 165, each
  // with four 16 x 51 columns in their own indices; the last band ends at 216.
  IndexedPicture p(64, 216, FixturePalette(96));
  p.Fill(0, 0, 16, 21, 60);
  p.Fill(32, 0, 16, 21, 70);
  for (int i = 0; i < 3; ++i) {
    p.Fill(0, 72 * i + 21, 16, 51, static_cast<std::uint8_t>(61 + i));
    p.Fill(16, 72 * i + 21, 16, 51, static_cast<std::uint8_t>(64 + i));
    p.Fill(32, 72 * i + 21, 16, 51, static_cast<std::uint8_t>(71 + i));
    p.Fill(48, 72 * i + 21, 16, 51, static_cast<std::uint8_t>(74 + i));
  }
  return p;
}

IndexedPicture XpFrame() {
  IndexedPicture p(320, 15, FixturePalette(96));
  p.Fill(0, 0, 320, 15, 80);
  p.Fill(15, 5, 290, 6, 0);  // the bar shows through
  return p;
}

IndexedPicture RainDrop() {
  IndexedPicture p(5, 5, FixturePalette(96));
  // A diagonal from (4,0) to (0,4) in index 81, every other pixel 0.
  for (int i = 0; i < 5; ++i) p.At(4 - i, i) = 81;
  return p;
}

IndexedPicture SnowFlake() {
  IndexedPicture p(5, 5, FixturePalette(96));
  p.Fill(1, 1, 3, 3, 82);
  return p;
}

IndexedPicture FogPicture() {
  IndexedPicture p(352, 248, FixturePalette(96));
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) p.At(x, y) = ((x / 8 + y / 8) % 3 == 0) ? 83 : ((x / 8) % 2 ? 84 : 0);
  return p;
}

IndexedPicture DarknessMask() {
  IndexedPicture p(320, 240, FixturePalette(96));
  p.Fill(0, 0, 320, 240, 1);  // black, not the transparent index
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      const int dx = x - 160, dy = y - 120;
      // Pixels nearer than 64 to the centre (160,120) become 0: (200,120), 40 away, clears, while
      // (230,120), 70 away, stays 1.
      if (dx * dx + dy * dy < 64 * 64) p.At(x, y) = 0;
    }
  return p;
}

RgbPicture Artwork(int w, int h, int split, Rgb upper, Rgb lower, Rgb bar) {
  RgbPicture p(w, h);
  p.Fill(0, 0, w, split, upper);
  p.Fill(0, split, w, h - split, lower);
  // The upper colour covers rows 0 to split - 1, the lower one the rest, then the bar overwrites
  // column 0 over both.
  p.Fill(0, 0, 1, h, bar);
  return p;
}

std::string FreeSansFontPath() {
  // Liberation Sans has Arial's metrics, which the windows' layouts are
  // measured for: fonts-liberation2 (the set-up's) first, then the older
  // fonts-liberation; DejaVu Sans, wider, only when neither is installed.
  static const char* candidates[] = {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                                     "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                                     "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
  struct stat st {};
  for (const char* c : candidates)
    if (::stat(c, &st) == 0) return c;
  // Reached only when stat finds none of the three files.
  throw std::runtime_error("no free sans font installed");
}

std::string InstallFont(const std::string& clientDir) {
  // The found font is copied under the name arial.ttf and that path returned; a failed write
  // throws.
  std::ifstream in(FreeSansFontPath(), std::ios::binary);
  const std::string target = clientDir + "arial.ttf";
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
  if (!out) throw std::runtime_error("cannot write " + target);
  return target;
}

void MakeClientPictures(const std::string& clientDir) {
  SaveTo(clientDir + "System.png", SystemSkin());
  SaveTo(clientDir + "fioles.png", Flasks());
  SaveTo(clientDir + "xp.png", XpFrame());
  // The darkness mask is PNG data saved under the name SDL_Ob.dll; the backslash in the Chipset
  // names is a plain character in the file name on this system.
  SaveTo(clientDir + "SDL_Ob.dll", DarknessMask());
  SaveTo(clientDir + "Chipset\\pluie.png", RainDrop());
  SaveTo(clientDir + "Chipset\\neige.png", SnowFlake());
  SaveTo(clientDir + "Chipset\\brouillard.png", FogPicture());
  SaveTo(clientDir + "Chipset\\guerrier01.png", CharacterSheet(24, 32, 6, 4));
  SaveTo(clientDir + "Chipset\\tiles.png", TileSet(8, 8));
  InstallFont(clientDir);
}

}  // namespace qm::test
