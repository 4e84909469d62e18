// The map view's own blit and black fill against SDL's, read back pixel by
// pixel: every case is drawn once by SDL and once by ours onto two copies of
// the same screen, and the screens, the clipped rectangles and the results
// must match.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "client/graphics/pixels.h"
#include "client/sprites/blit16.h"
#include "tests/tools/sdl_owners.h"

namespace qm {
namespace {

using test::Surface;

// Depths other than 32 get 16 bits with 5-6-5 masks. 32 bits get 8-8-8 with no alpha mask. The
// picture and both screens share one depth, so SDL copies raw values and no format conversion is
// tested.
Surface Make(int w, int h, int bpp = 16) {
  if (bpp == 32) return Surface(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0));
  return Surface(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0));
}

// Every pixel different, with the key (0) in scattered runs of 1 to 9.
void Pattern(SDL_Surface* s, unsigned seed) {
  // v runs from 0 to 60. The 12 values below 12 write the key 0, so about 12 pixels in 61 are
  // transparent. The rest get 0x0101 * v + seed, which is never 0 and stays under 16 bits for
  // seeds 5 and 77; for example x=1, y=0, seed 5 gives v=12 and 0x0C11.
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      const unsigned v = (static_cast<unsigned>(x) * 7 + static_cast<unsigned>(y) * 131 + seed) % 61;
      PutPixel(s, x, y, v < 12 ? 0 : 0x0101 * v + seed);
    }
}

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
  // Only w * BytesPerPixel bytes per row are compared, so padding between a row's end and the
  // pitch is ignored. Both surfaces must have a's width and format.
  const std::size_t row = static_cast<std::size_t>(a->w) * a->format->BytesPerPixel;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch, static_cast<Uint8*>(b->pixels) + y * b->pitch,
                    row) != 0)
      return false;
  return true;
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
  // All four fields are compared, so the width and height SDL writes back after clipping must
  // match as well as the position.
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Both screens get the same pattern (seed 5) and the same clip, so any pixel difference after
// drawing comes only from the two blitters. The clip is copied because SDL_SetClipRect takes a
// non-const pointer.
struct Screens {
  Surface sdl, ours;
  Screens(int w, int h, int bpp, const std::optional<SDL_Rect>& clip) : sdl(Make(w, h, bpp)), ours(Make(w, h, bpp)) {
    Pattern(sdl.get(), 5);
    Pattern(ours.get(), 5);
    if (clip) {
      SDL_Rect c = *clip;
      SDL_SetClipRect(sdl.get(), &c);
      SDL_SetClipRect(ours.get(), &c);
    }
  }
};

TEST(Blit16, SameAsSdlForEveryPlaceSizeAndKind) {
  enum Kind { Keyed, Encoded, Plain, KeyBeyond16Bits, HalfAlpha, Bits32 };
  // The screens are 100 x 80. A 24 x 32 picture at 90,70 therefore has 10 x 10 pixels on screen,
  // and at -30 none. -32768 and 32767 are the limits of the 16-bit positions in SDL_Rect, so
  // adding a size to them overflows 16 bits. The from rectangles reach before or past the 24 x 32
  // picture.
  struct Case {
    const char* what;
    Kind kind;
    int srcW, srcH;
    std::optional<SDL_Rect> from;  // none: the whole picture
    std::optional<SDL_Rect> at;    // none: the screen's corner
    std::optional<SDL_Rect> clip;
  } cases[] = {
      {"keyed, whole, inside", Keyed, 24, 32, std::nullopt, SDL_Rect{10, 7, 0, 0}, std::nullopt},
      {"keyed, one frame", Keyed, 72, 32, SDL_Rect{24, 0, 24, 32}, SDL_Rect{3, 4, 0, 0}, std::nullopt},
      {"keyed, rows of 1 to 7", Keyed, 7, 5, std::nullopt, SDL_Rect{1, 1, 0, 0}, std::nullopt},
      {"keyed, rows of 8", Keyed, 8, 9, std::nullopt, SDL_Rect{60, 2, 0, 0}, std::nullopt},
      {"keyed, rows of 13", Keyed, 13, 9, std::nullopt, SDL_Rect{6, 2, 0, 0}, std::nullopt},
      {"keyed, rows of 32", Keyed, 32, 16, std::nullopt, SDL_Rect{33, 40, 0, 0}, std::nullopt},
      {"keyed, wider than 32", Keyed, 50, 16, std::nullopt, SDL_Rect{33, 40, 0, 0}, std::nullopt},
      {"keyed, off the left and top", Keyed, 24, 32, std::nullopt, SDL_Rect{-13, -20, 0, 0}, std::nullopt},
      {"keyed, off the right and bottom", Keyed, 24, 32, std::nullopt, SDL_Rect{90, 70, 0, 0}, std::nullopt},
      {"keyed, wholly off", Keyed, 24, 32, std::nullopt, SDL_Rect{-30, 5, 0, 0}, std::nullopt},
      {"keyed, far off in 16 bits", Keyed, 24, 32, std::nullopt, SDL_Rect{-32768, 32767, 0, 0}, std::nullopt},
      {"keyed, source rectangle before the picture", Keyed, 24, 32, SDL_Rect{-5, -3, 20, 20}, SDL_Rect{10, 10, 0, 0},
       std::nullopt},
      {"keyed, source rectangle past the picture", Keyed, 24, 32, SDL_Rect{16, 28, 20, 20}, SDL_Rect{10, 10, 0, 0},
       std::nullopt},
      {"keyed, source rectangle beyond it", Keyed, 24, 32, SDL_Rect{30, 0, 20, 20}, SDL_Rect{10, 10, 0, 0},
       std::nullopt},
      {"keyed, clip rectangle", Keyed, 24, 32, std::nullopt, SDL_Rect{5, 5, 0, 0}, SDL_Rect{9, 12, 17, 11}},
      {"keyed, empty clip rectangle", Keyed, 24, 32, std::nullopt, SDL_Rect{5, 5, 0, 0}, SDL_Rect{9, 12, 0, 0}},
      {"keyed, to the corner", Keyed, 16, 16, std::nullopt, std::nullopt, std::nullopt},
      {"run-length encoded", Encoded, 24, 32, std::nullopt, SDL_Rect{-3, 50, 0, 0}, std::nullopt},
      {"plain", Plain, 16, 16, std::nullopt, SDL_Rect{-7, 3, 0, 0}, std::nullopt},
      {"plain, wide, clipped", Plain, 90, 20, SDL_Rect{3, 2, 80, 15}, SDL_Rect{9, 60, 0, 0}, SDL_Rect{4, 4, 70, 60}},
      {"key beyond 16 bits", KeyBeyond16Bits, 24, 32, std::nullopt, SDL_Rect{10, 7, 0, 0}, std::nullopt},
      {"per-surface alpha", HalfAlpha, 24, 32, std::nullopt, SDL_Rect{10, 7, 0, 0}, std::nullopt},
      {"32-bit surfaces", Bits32, 24, 32, std::nullopt, SDL_Rect{-2, 7, 0, 0}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Bits32 is the only kind drawn on 32-bit screens and pictures.
    const int bpp = c.kind == Bits32 ? 32 : 16;
    Screens screens(100, 80, bpp, c.clip);
    Surface picture = Make(c.srcW, c.srcH, bpp);
    Pattern(picture.get(), 77);
    // Key 0 matches every pixel Pattern wrote as 0.
    if (c.kind == Keyed || c.kind == HalfAlpha || c.kind == Bits32) SDL_SetColorKey(picture.get(), SDL_SRCCOLORKEY, 0);
    // This key needs more than 16 bits.
    if (c.kind == KeyBeyond16Bits) SDL_SetColorKey(picture.get(), SDL_SRCCOLORKEY, 0x10000);
    if (c.kind == HalfAlpha) SDL_SetAlpha(picture.get(), SDL_SRCALPHA, 128);
    // SDL encodes a run-length surface only on its first blit. The scratch blit does that here, so
    // both blitters receive an already encoded picture, and the assertion checks the flag.
    if (c.kind == Encoded) {
      SDL_SetColorKey(picture.get(), SDL_SRCCOLORKEY | SDL_RLEACCEL, 0);
      // Encoded by a first blit, as a picture drawn before.
      Surface scratch = Make(c.srcW, c.srcH);
      SDL_BlitSurface(picture.get(), nullptr, scratch.get(), nullptr);
      ASSERT_TRUE(picture->flags & SDL_RLEACCEL);
    }
    // Each blitter gets its own copies because both rectangles are compared afterwards, and SDL
    // writes the clipped result into the destination one.
    SDL_Rect fromSdl{}, fromOurs{}, atSdl{}, atOurs{};
    if (c.from) fromSdl = fromOurs = *c.from;
    // Only x and y of a blit's destination are read; the size comes from the source. So w and h of
    // 0 here are fine.
    if (c.at) atSdl = atOurs = *c.at;
    // A missing rectangle is passed as null: the whole picture, drawn at the screen's corner.
    const int sdlResult =
        SDL_BlitSurface(picture.get(), c.from ? &fromSdl : nullptr, screens.sdl.get(), c.at ? &atSdl : nullptr);
    const int ourResult =
        Blit16(picture.get(), c.from ? &fromOurs : nullptr, screens.ours.get(), c.at ? &atOurs : nullptr);
    // The return values must match too, including for draws that land wholly off screen.
    EXPECT_EQ(ourResult, sdlResult);
    EXPECT_TRUE(SamePixels(screens.ours.get(), screens.sdl.get()));
    EXPECT_TRUE(SameRect(atOurs, atSdl)) << atOurs.x << "," << atOurs.y << " " << atOurs.w << "x" << atOurs.h;
    EXPECT_TRUE(SameRect(fromOurs, fromSdl));
  }
}

// FillZero is checked against SDL_FillRect with colour 0 on a patterned screen, so every pixel it
// wrongly leaves or wrongly clears shows. For example, 50 x 50 at 80,70 on 100 x 80 leaves 20 x 10
// to fill.
TEST(Blit16, BlackFillSameAsSdl) {
  struct Case {
    const char* what;
    std::optional<SDL_Rect> rect;  // none: the whole clip rectangle
    std::optional<SDL_Rect> clip;
    int bpp;
  } cases[] = {
      {"inside", SDL_Rect{3, 4, 50, 20}, std::nullopt, 16},
      {"odd place and width", SDL_Rect{7, 1, 13, 3}, std::nullopt, 16},
      {"past the right and bottom", SDL_Rect{80, 70, 50, 50}, std::nullopt, 16},
      {"before the left and top", SDL_Rect{-10, -20, 30, 30}, std::nullopt, 16},
      {"wholly off", SDL_Rect{120, 0, 30, 30}, std::nullopt, 16},
      {"empty", SDL_Rect{10, 10, 0, 5}, std::nullopt, 16},
      {"clipped", SDL_Rect{0, 0, 100, 80}, SDL_Rect{11, 9, 40, 30}, 16},
      {"whole clip rectangle", std::nullopt, SDL_Rect{11, 9, 40, 30}, 16},
      {"whole screen", std::nullopt, std::nullopt, 16},
      {"32-bit", SDL_Rect{5, 6, 33, 21}, std::nullopt, 32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Screens screens(100, 80, c.bpp, c.clip);
    SDL_Rect sdlRect{}, ourRect{};
    // Each fill gets its own copy because the rectangle is compared afterwards; a missing one is
    // passed as null, which covers the whole clip rectangle.
    if (c.rect) sdlRect = ourRect = *c.rect;
    const int sdlResult = SDL_FillRect(screens.sdl.get(), c.rect ? &sdlRect : nullptr, 0);
    EXPECT_EQ(FillZero(screens.ours.get(), c.rect ? &ourRect : nullptr), sdlResult);
    EXPECT_TRUE(SamePixels(screens.ours.get(), screens.sdl.get()));
    EXPECT_TRUE(SameRect(ourRect, sdlRect));
  }
}

// A surface full of 0x1234 holds no 0, and a key above 16 bits matches no 16-bit pixel. The width
// of 13 is odd and the 0 is put in the very last pixel, so the scan must reach the end of the last
// row. A 32-bit surface with no 0 and a null surface both answer false.
TEST(Blit16, NoPixelIsTheKey) {
  Surface s = Make(13, 5);
  SDL_FillRect(s.get(), nullptr, 0x1234);
  EXPECT_TRUE(NoPixelIs16(s.get(), 0));
  EXPECT_TRUE(NoPixelIs16(s.get(), 0x11234));  // beyond 16 bits: matches nothing
  PutPixel(s.get(), 12, 4, 0);                 // the last pixel
  EXPECT_FALSE(NoPixelIs16(s.get(), 0));
  Surface deep = Make(4, 4, 32);
  SDL_FillRect(deep.get(), nullptr, 0x123456);
  EXPECT_FALSE(NoPixelIs16(deep.get(), 0));
  EXPECT_FALSE(NoPixelIs16(nullptr, 0));
}

}  // namespace
}  // namespace qm
