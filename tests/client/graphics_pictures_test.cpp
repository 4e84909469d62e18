// Pixels, the scaler against the plain 16.16 loop, and picture loading with
// zoom and tint, read back from real surfaces and files.
#include <SDL.h>
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "client/graphics/pictures.h"
#include "client/graphics/pixels.h"
#include "tests/tools/picture_fixtures.h"
#include "tests/tools/temp_dir.h"
#include "tests/tools/sdl_owners.h"

namespace qm {
namespace {

using test::Surface;

Surface MakeSurface(int w, int h, int bpp) {
  // With all masks 0, an 8-bit surface gets a palette.
  Uint32 r = 0, g = 0, b = 0;
  if (bpp == 16) r = 0xF800, g = 0x07E0, b = 0x001F;
  if (bpp == 24 || bpp == 32) r = 0xFF0000, g = 0x00FF00, b = 0x0000FF;
  return Surface(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, bpp, r, g, b, 0));
}

void FillRandom(SDL_Surface* s, unsigned seed) {
  std::mt19937 rng(seed);
  // A four-byte mask is written out because shifting 1u by 32 is undefined. Otherwise the mask
  // keeps each value within the pixel's width, and the seed keeps runs repeatable.
  const Uint32 mask = s->format->BytesPerPixel == 4 ? 0xFFFFFFFFu : (1u << (8 * s->format->BytesPerPixel)) - 1;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) PutPixel(s, x, y, rng() & mask);
}

// The scaler's steps written out plainly, one pixel at a time, skipping
// what falls outside either surface.
void ReferenceScale(int bias, SDL_Surface* src, SDL_Rect sr, SDL_Surface* dst, SDL_Rect dr) {
  // An empty destination draws nothing, which also keeps the divisions away from zero.
  if (dr.w == 0 || dr.h == 0) return;
  const long long xstep = static_cast<long long>(static_cast<double>(sr.w) / dr.w * 65536) + bias;
  const long long ystep = static_cast<long long>(static_cast<double>(sr.h) / dr.h * 65536) + bias;
  long long sy = static_cast<long long>(sr.y) << 16;
  for (int dy = dr.y; dy < dr.y + dr.h; ++dy) {
    long long sx = static_cast<long long>(sr.x) << 16;
    const long long row = sy >> 16;
    for (int dx = dr.x; dx < dr.x + dr.w; ++dx) {
      const long long col = sx >> 16;
      if (dx >= 0 && dy >= 0 && dx < dst->w && dy < dst->h && col >= 0 && row >= 0 && col < src->w && row < src->h)
        PutPixel(dst, dx, dy, GetPixel(src, static_cast<int>(col), static_cast<int>(row)));
      sx += xstep;
    }
    sy += ystep;
  }
}

void ExpectSamePixels(SDL_Surface* a, SDL_Surface* b) {
  // ASSERT only leaves this helper; the caller goes on to its next case.
  ASSERT_EQ(a->w, b->w);
  ASSERT_EQ(a->h, b->h);
  int differing = 0;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x)
      if (GetPixel(a, x, y) != GetPixel(b, x, y) && differing++ < 3)
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << GetPixel(a, x, y) << " vs " << GetPixel(b, x, y);
  EXPECT_EQ(differing, 0);
}

TEST(Pixels, GetAndPutEveryDepth) {
  for (int bpp : {8, 16, 24, 32}) {
    Surface s = MakeSurface(5, 4, bpp);
    // Each value uses the full width of its depth, so a dropped byte would show.
    const Uint32 value = bpp == 8 ? 0xAB : bpp == 16 ? 0xBEEF : bpp == 24 ? 0x123456 : 0x89ABCDEF;
    PutPixel(s.get(), 3, 2, value);
    EXPECT_EQ(GetPixel(s.get(), 3, 2), value) << bpp;
    EXPECT_EQ(GetPixel(s.get(), 2, 2), 0u) << bpp;
    // Outside the surface: read 0, write nothing.
    PutPixel(s.get(), 5, 0, value);
    PutPixel(s.get(), -1, 0, value);
    EXPECT_EQ(GetPixel(s.get(), 5, 0), 0u);
    EXPECT_EQ(GetPixel(s.get(), 0, -1), 0u);
  }
  // Three-byte pixels: most significant byte first.
  Surface s = MakeSurface(2, 1, 24);
  PutPixel(s.get(), 1, 0, 0x123456);
  // Skips the first pixel's three bytes.
  const auto* p = static_cast<const Uint8*>(s->pixels) + 3;
  EXPECT_EQ(p[0], 0x12);
  EXPECT_EQ(p[1], 0x34);
  EXPECT_EQ(p[2], 0x56);
}

TEST(Scaler, ZoomThreeStepAndBias) {
  // 32 / 60 * 65536 is 34952.53, truncated to 34952.
  EXPECT_EQ(ScaleStep(1, 3, 1), 21846);
  EXPECT_EQ(ScaleStep(1, 3, 0), 21845);
  EXPECT_EQ(ScaleStep(1, 2, 0), 32768);
  EXPECT_EQ(ScaleStep(32, 60, 0), 34952);

  Surface src = MakeSurface(4, 1, 8);
  for (int x = 0; x < 4; ++x) PutPixel(src.get(), x, 0, static_cast<Uint32>(x + 1));
  Surface dst = MakeSurface(12, 1, 8);
  // With step 21846, three steps make 65538, so destination 3 reaches source column 1 and each
  // source pixel fills exactly three. Without the bias, 3 * 21845 = 65535 would still read column
  // 0 there.
  ScaleSurfaceRect(1, src.get(), nullptr, dst.get(), nullptr);
  const Uint32 expected[12] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
  for (int x = 0; x < 12; ++x) EXPECT_EQ(GetPixel(dst.get(), x, 0), expected[x]) << x;
}

TEST(Scaler, SamePixelsAsThePlainLoopAtZoomOneToFour) {
  for (int bpp : {8, 16, 24, 32}) {
    for (int zoom = 1; zoom <= 4; ++zoom) {
      // Bias 1 is used only at zoom 3, as in LoadImageTest's Params.
      const int bias = zoom == 3 ? 1 : 0;
      Surface src = MakeSurface(37, 23, bpp);
      FillRandom(src.get(), static_cast<unsigned>(bpp * 10 + zoom));
      Surface fast = MakeSurface(37 * zoom, 23 * zoom, bpp);
      Surface plain = MakeSurface(37 * zoom, 23 * zoom, bpp);
      const SDL_Rect sr{0, 0, 37, 23};
      const SDL_Rect dr{0, 0, static_cast<Uint16>(37 * zoom), static_cast<Uint16>(23 * zoom)};
      ScaleSurfaceRect(bias, src.get(), &sr, fast.get(), &dr);
      ReferenceScale(bias, src.get(), sr, plain.get(), dr);
      SCOPED_TRACE(testing::Message() << bpp << " bits, zoom " << zoom);
      ExpectSamePixels(fast.get(), plain.get());
    }
  }
}

TEST(Scaler, StretchesAndClippedRectanglesMatchThePlainLoop) {
  struct Case {
    SDL_Rect sr, dr;
    int bias;
  };
  const Case cases[] = {
      {{0, 0, 32, 32}, {0, 0, 60, 69}, 0},       // window background
      {{0, 0, 96, 96}, {0, 0, 180, 207}, 1},     // the same at zoom 3
      {{0, 0, 64, 43}, {0, 0, 32, 24}, 0},       // shrinking
      {{10, 5, 20, 20}, {-7, -3, 40, 40}, 0},    // destination over the top-left border
      {{50, 30, 40, 40}, {20, 10, 80, 80}, 0},   // source and destination past the far borders
      {{-5, -5, 20, 20}, {0, 0, 40, 40}, 0},     // source before the top-left corner
      {{0, 0, 10, 10}, {3, 3, 0, 10}, 0},        // empty destination: nothing
  };
  for (const Case& c : cases) {
    for (int bpp : {8, 16}) {
      Surface src = MakeSurface(64, 43, bpp);
      FillRandom(src.get(), 7);
      Surface fast = MakeSurface(70, 72, bpp);
      Surface plain = MakeSurface(70, 72, bpp);
      // Both destinations start filled with 5, so pixels outside the drawn area must stay
      // untouched by both scalers.
      SDL_FillRect(fast.get(), nullptr, 5);
      SDL_FillRect(plain.get(), nullptr, 5);
      // The 70 x 72 destination is smaller than some of these rectangles, and the 96 x 96 source
      // is larger than the 64 x 43 picture, so clipping on both sides runs.
      ScaleSurfaceRect(c.bias, src.get(), &c.sr, fast.get(), &c.dr);
      ReferenceScale(c.bias, src.get(), c.sr, plain.get(), c.dr);
      SCOPED_TRACE(testing::Message() << bpp << " bits, dest " << c.dr.x << "," << c.dr.y << " " << c.dr.w << "x"
                                      << c.dr.h);
      ExpectSamePixels(fast.get(), plain.get());
    }
  }
}

// LoadImage on an 8-bit fixture with a 64-entry palette.
class LoadImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Indexes 1 + y * 6 + x give each of the 24 pixels its own index, none of them 0.
    test::IndexedPicture p(6, 4, test::FixturePalette(64));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) p.At(x, y) = static_cast<std::uint8_t>(1 + y * 6 + x);
    p.palette[5] = {25, 20, 21};
    p.palette[6] = {214, 80, 81};
    p.palette[7] = {215, 0, 0};
    p.palette[8] = {41, 41, 200};
    picture_ = p;
    test::WritePng(dir_ / "pic.png", p);
  }
  PictureParams Params(int zoom, int effect, int tint) const {
    PictureParams params;
    params.Zoom = zoom;
    params.Effect = effect;
    params.TintMode = tint;
    // Bias 1 at zoom 3, as in the scaler tests.
    params.ScaleBias = zoom == 3 ? 1 : 0;
    params.ClientDir = dir_.Path();
    return params;
  }
  test::TempDir dir_;
  // Replaced by the real picture in SetUp.
  test::IndexedPicture picture_{1, 1, {}};
};

TEST_F(LoadImageTest, ZoomAndTintMatrix) {
  for (int zoom = 1; zoom <= 4; ++zoom) {
    for (auto [effect, tint] : {std::pair{0, 0}, {4, 0}, {1, 1}, {2, 2}, {3, 3}}) {
      for (bool tinted : {false, true}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", effect " << effect << ", tinted " << tinted);
        // The tint mode is only applied when tinted is true.
        Surface s(LoadImage(dir_ / "pic.png", tinted, Params(zoom, effect, tint)));
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->format->BitsPerPixel, 8);
        EXPECT_EQ(s->w, 6 * zoom);
        EXPECT_EQ(s->h, 4 * zoom);
        EXPECT_FALSE(s->flags & SDL_SRCCOLORKEY) << "LoadImage sets no colour key";
        const SDL_Palette* pal = s->format->palette;
        // Zoom 1 with effect 0 returns the picture with its own 64-entry palette; every other case
        // gets 256 entries.
        if (zoom == 1 && effect == 0) {
          EXPECT_EQ(pal->ncolors, 64) << "returned exactly as loaded";
        } else {
          EXPECT_EQ(pal->ncolors, 256);
          EXPECT_EQ(pal->colors[200].r, 0) << "entries past the picture's own stay black";
        }
        // Every pixel keeps its palette index; each lands in its zoom block.
        for (int y = 0; y < s->h; ++y)
          for (int x = 0; x < s->w; ++x)
            ASSERT_EQ(GetPixel(s.get(), x, y), picture_.At(x / zoom, y / zoom)) << x << "," << y;
        const int mode = tinted ? tint : 0;
        for (int i = 0; i < 64; ++i) {
          const auto& c = picture_.palette[static_cast<std::size_t>(i)];
          const SDL_Color want = TintColour(SDL_Color{c.r, c.g, c.b, 0}, mode);
          ASSERT_EQ(std::tie(pal->colors[i].r, pal->colors[i].g, pal->colors[i].b), std::tie(want.r, want.g, want.b))
              << "entry " << i;
        }
      }
    }
  }
}

TEST(Tint, TableOfModes) {
  struct Case {
    int mode;
    SDL_Color in, out;
  };
  // In these cases modes 0, 4 and 6 return the colour unchanged, and mode 3 leaves 215,0,0 as it
  // is.
  const Case cases[] = {
      {1, {25, 20, 21, 0}, {25, 20, 1, 0}},      {3, {214, 80, 81, 0}, {254, 80, 1, 0}},
      {3, {215, 0, 0, 0}, {215, 0, 0, 0}},       {2, {200, 41, 33, 0}, {0, 1, 33, 0}},
      {2, {9, 40, 250, 0}, {0, 40, 250, 0}},     {1, {26, 21, 200, 0}, {1, 1, 180, 0}},
      {0, {1, 2, 3, 0}, {1, 2, 3, 0}},           {4, {200, 200, 200, 0}, {200, 200, 200, 0}},
      {6, {200, 200, 200, 0}, {200, 200, 200, 0}},
  };
  for (const Case& c : cases) {
    const SDL_Color got = TintColour(c.in, c.mode);
    EXPECT_EQ(std::tie(got.r, got.g, got.b), std::tie(c.out.r, c.out.g, c.out.b)) << "mode " << c.mode;
  }
}

TEST_F(LoadImageTest, TrueColourPictureKeepsDepthAndIsNeverTinted) {
  test::RgbPicture rgb(3, 2);
  rgb.Fill(0, 0, 1, 2, {25, 20, 21});
  rgb.Fill(1, 0, 2, 2, {200, 100, 50});
  test::WritePng(dir_ / "rgb.png", rgb);
  Surface plain(LoadImage(dir_ / "rgb.png", true, Params(1, 0, 0)));
  ASSERT_NE(plain, nullptr);
  // The loader is asked for tint mode 1, which per the table would turn 25,20,21 into 25,20,1.
  // Pixels must instead equal the untinted load at x/2, y/2, with the same depth.
  Surface s(LoadImage(dir_ / "rgb.png", true, Params(2, 1, 1)));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->format->BitsPerPixel, plain->format->BitsPerPixel);
  EXPECT_EQ(s->w, 6);
  EXPECT_EQ(s->h, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(GetPixel(s.get(), x, y), GetPixel(plain.get(), x / 2, y / 2));
}

TEST_F(LoadImageTest, AccentsAreStrippedFromTheNameOnly) {
  // "Épée" loses the accent of its é; É is kept.
  test::WritePng(dir_ / "Chipset\\\xC9pee.png", picture_);
  // The file on disk and the requested name differ only in the second accented letter, which is
  // unaccented on disk; the load must still find it.
  Surface s(LoadImage(dir_ / "Chipset\\\xC9p\xE9" "e.png", false, Params(1, 0, 0)));
  EXPECT_NE(s, nullptr);
}

TEST_F(LoadImageTest, FailedPictureIsDeletedOnlyInTheClientFolder) {
  test::WriteFile(dir_ / "Chipset\\bad.png", "garbage");
  // The garbage file under the client folder is deleted after the failed load.
  EXPECT_EQ(LoadImage(dir_ / "Chipset\\bad.png", true, Params(2, 0, 0)), nullptr);
  EXPECT_FALSE(test::FileExists(dir_ / "Chipset\\bad.png"));

  test::TempDir elsewhere;
  test::WriteFile(elsewhere / "bad.png", "garbage");
  // Params points ClientDir at dir_, so the garbage in another folder is left alone.
  EXPECT_EQ(LoadImage(elsewhere / "bad.png", true, Params(1, 0, 0)), nullptr);
  EXPECT_TRUE(test::FileExists(elsewhere / "bad.png"));

  // A name that is no single file name in the folder is not even opened.
  EXPECT_EQ(LoadImage(dir_.Path() + "..", true, Params(1, 0, 0)), nullptr);
  EXPECT_EQ(LoadImage(dir_.Path() + "a\tb.png", true, Params(1, 0, 0)), nullptr);
  EXPECT_EQ(LoadImage(dir_ / "missing.png", true, Params(1, 0, 0)), nullptr);
  EXPECT_TRUE(test::FileExists(dir_ / "pic.png"));
}

TEST(SurfaceHelpers, CreateSurfaceLikeKeepsFormatAndPalette) {
  Surface rgb = MakeSurface(4, 4, 24);
  // The copy keeps depth and masks; a format without a palette gets none.
  Surface like(CreateSurfaceLike(rgb.get(), 9, 7));
  ASSERT_NE(like, nullptr);
  EXPECT_EQ(like->format->BitsPerPixel, 24);
  EXPECT_EQ(like->format->Rmask, rgb->format->Rmask);
  EXPECT_EQ(like->format->palette, nullptr);

  Surface indexed = MakeSurface(4, 4, 8);
  SDL_Color c{12, 34, 56, 0};
  SDL_SetColors(indexed.get(), &c, 7, 1);
  Surface copy(CreateSurfaceLike(indexed.get(), 2, 2));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->format->palette, nullptr);
  EXPECT_EQ(copy->format->palette->colors[7].g, 34);
  // A null model gives a null surface.
  EXPECT_EQ(CreateSurfaceLike(nullptr, 2, 2), nullptr);

  SetColourKey0(copy.get());
  EXPECT_TRUE(copy->flags & SDL_SRCCOLORKEY);
  EXPECT_EQ(copy->format->colorkey, 0u);
  // A null surface is accepted.
  SetColourKey0(nullptr);
}

}  // namespace
}  // namespace qm
