// Window surfaces cut from the skin, and text: read back by palette index.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <set>

#include "client/graphics/pictures.h"
#include "client/graphics/pixels.h"
#include "client/graphics/text.h"
#include "client/graphics/window_surface.h"
#include "tests/tools/picture_fixtures.h"
#include "tests/tools/temp_dir.h"
#include "tests/tools/sdl_owners.h"

namespace qm {
namespace {

namespace skin = test::skin;

using test::Surface;

// Fixture that writes the shared skin picture into a fresh temporary directory before each test; a
// test that needs a changed skin overwrites the same file before loading it.
class WindowSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override { test::WritePng(dir_ / "System.png", test::SystemSkin()); }
  // Loads the skin at the given zoom with a scale bias of 1 only at zoom 3, the same rule every
  // window build below passes, so the window and its skin agree.
  Surface LoadSkin(int zoom) {
    PictureParams p;
    p.Zoom = zoom;
    p.ScaleBias = zoom == 3 ? 1 : 0;
    p.ClientDir = dir_.Path();
    return Surface(LoadImage(dir_ / "System.png", true, p));
  }
  test::TempDir dir_;
};

// Every pixel of the region has the index.
void ExpectRegion(SDL_Surface* s, int x, int y, int w, int h, Uint32 index, const char* what) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (GetPixel(s, i, j) != index) {
        // Stops at the first wrong pixel, so one misplaced piece gives one failure instead of one
        // per pixel.
        ADD_FAILURE() << what << ": pixel " << i << "," << j << " is " << GetPixel(s, i, j) << ", not " << index;
        return;
      }
}

// The background piece has four quadrant indices, so any pixel of the stretched background matches
// one of these four.
bool IsBackground(Uint32 v) {
  return v == skin::kBackground[0] || v == skin::kBackground[1] || v == skin::kBackground[2] ||
         v == skin::kBackground[3];
}

TEST_F(WindowSurfaceTest, PiecesPlacedAtZoomOneToThree) {
  for (int z = 1; z <= 3; ++z) {
    SCOPED_TRACE(testing::Message() << "zoom " << z);
    Surface skinSurface = LoadSkin(z);
    ASSERT_NE(skinSurface, nullptr);
    // At zoom 2 the window is 120 x 138, so every edge run and the background between them is
    // wider than the 6 x 6 corners.
    const int w = 60 * z, h = 69 * z;
    Surface win(BuildWindowSurface(skinSurface.get(), z, z == 3 ? 1 : 0, w, h));
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(win->format->BitsPerPixel, 8);
    ASSERT_EQ(win->w, w);
    ASSERT_EQ(win->h, h);
    // Only the red component of the first 64 entries is compared, which is enough to show that the
    // window carries the skin's palette.
    for (int i = 0; i < 64; ++i)
      ASSERT_EQ(win->format->palette->colors[i].r, skinSurface->format->palette->colors[i].r) << "palette " << i;

    // Corners, 3Z x 3Z, drawn last.
    ExpectRegion(win.get(), 0, 0, 3 * z, 3 * z, skin::kCornerTL, "top-left corner");
    ExpectRegion(win.get(), w - 3 * z, 0, 3 * z, 3 * z, skin::kCornerTR, "top-right corner");
    ExpectRegion(win.get(), 0, h - 3 * z, 3 * z, 3 * z, skin::kCornerBL, "bottom-left corner");
    ExpectRegion(win.get(), w - 3 * z, h - 3 * z, 3 * z, 3 * z, skin::kCornerBR, "bottom-right corner");

    // Top edge: the three rows of the edge piece; bottom: its first two rows, from h - 2Z.
    for (int r = 0; r < 3; ++r)
      ExpectRegion(win.get(), 3 * z, r * z, w - 6 * z, z, skin::kHorizontalEdge[r], "top edge");
    // The bottom edge starts at h - 2Z, so only the first two rows of the three-row piece fit. At
    // zoom 2 with h = 138 they fill rows 134-135 and 136-137.
    for (int r = 0; r < 2; ++r)
      ExpectRegion(win.get(), 3 * z, h - 2 * z + r * z, w - 6 * z, z, skin::kHorizontalEdge[r], "bottom edge");
    // Left edge: three columns; right: the first two, from w - 2Z.
    for (int c = 0; c < 3; ++c)
      ExpectRegion(win.get(), c * z, 3 * z, z, h - 6 * z, skin::kVerticalEdge[c], "left edge");
    // The right edge likewise takes only the first two columns of the vertical piece, at w - 2Z
    // and w - Z.
    for (int c = 0; c < 2; ++c)
      ExpectRegion(win.get(), w - 2 * z + c * z, 3 * z, z, h - 6 * z, skin::kVerticalEdge[c], "right edge");

    // The band just inside the bottom and right edges shows the background.
    EXPECT_TRUE(IsBackground(GetPixel(win.get(), w / 2, h - 2 * z - 1)));
    // The bottom and right edges are only 2Z thick, so the row at h - 2Z - 1 and the column at w -
    // 2Z - 1 lie in the background and not in the frame.
    EXPECT_TRUE(IsBackground(GetPixel(win.get(), w - 2 * z - 1, h / 2)));
    // The background stretched: its quadrants toward the corners.
    EXPECT_EQ(GetPixel(win.get(), 3 * z, 3 * z), skin::kBackground[0]);
    // Each background pixel just inside a 3Z corner comes from the piece's quadrant on that side,
    // so the stretch keeps the piece's orientation.
    EXPECT_EQ(GetPixel(win.get(), w - 3 * z - 1, 3 * z), skin::kBackground[1]);
    EXPECT_EQ(GetPixel(win.get(), 3 * z, h - 3 * z - 1), skin::kBackground[2]);
    EXPECT_EQ(GetPixel(win.get(), w - 3 * z - 1, h - 3 * z - 1), skin::kBackground[3]);
  }
}

TEST_F(WindowSurfaceTest, BackgroundStretchIsTheScalerOfTheBackgroundPiece) {
  Surface skinSurface = LoadSkin(2);
  Surface win(BuildWindowSurface(skinSurface.get(), 2, 0, 150, 90));
  ASSERT_NE(win, nullptr);
  // Away from the frame, each pixel is the piece's pixel along the 16.16 walk.
  const long long xstep = ScaleStep(64, 150, 0), ystep = ScaleStep(64, 90, 0);
  // The background piece is the 32Z square at the skin's origin, so the skin itself can be
  // sampled. At zoom 2 it is 64 pixels, and window x maps to (x * xstep) >> 16 in 16.16 fixed
  // point. The loops stay 3Z = 6 pixels inside the frame and sample every fifth column and every
  // seventh row.
  for (int y = 6; y < 84; y += 7)
    for (int x = 6; x < 144; x += 5)
      ASSERT_EQ(GetPixel(win.get(), x, y),
                GetPixel(skinSurface.get(), static_cast<int>((x * xstep) >> 16), static_cast<int>((y * ystep) >> 16)))
          << x << "," << y;
}

// The window built blit by blit exactly as described, for comparison.
Surface PlainWindow(SDL_Surface* skin, int z, int bias, int w, int h) {
  // Both surfaces take the skin's palette, so indices compare one for one with the result of
  // BuildWindowSurface.
  Surface win(CreatePaletteSurface(w, h, skin));
  Surface piece(CreatePaletteSurface(32 * z, 32 * z, skin));
  // Each call makes fresh rectangles because SDL_BlitSurface may rewrite the destination rectangle
  // after clipping.
  auto blit = [&](SDL_Surface* to, int sx, int sy, int pw, int ph, int x, int y) {
    SDL_Rect from{static_cast<Sint16>(sx), static_cast<Sint16>(sy), static_cast<Uint16>(pw), static_cast<Uint16>(ph)};
    SDL_Rect at{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(skin, &from, to, &at);
  };
  blit(piece.get(), 0, 0, 32 * z, 32 * z, 0, 0);
  SDL_Rect from{0, 0, static_cast<Uint16>(32 * z), static_cast<Uint16>(32 * z)};
  SDL_Rect to{0, 0, static_cast<Uint16>(w), static_cast<Uint16>(h)};
  // The background is copied out of the skin and scaled with the same bias onto the whole window
  // first, so the edges and corners drawn after it cover its border.
  ScaleSurfaceRect(bias, piece.get(), &from, win.get(), &to);
  // The bounds count pixels while the positions step by Z, so at zoom above 1 many of these blits
  // start past the window and SDL_BlitSurface clips them away.
  for (int i = 3; i <= w - 3; ++i) {
    blit(win.get(), 35 * z, 0, z, 3 * z, i * z, 0);
    // The three-row horizontal piece placed at h - 2Z loses its last row to the window's bottom
    // border.
    blit(win.get(), 35 * z, 0, z, 3 * z, i * z, h - 2 * z);
  }
  for (int i = 3; i <= h - 3; ++i) {
    blit(win.get(), 32 * z, 3 * z, 3 * z, z, 0, i * z);
    blit(win.get(), 32 * z, 3 * z, 3 * z, z, w - 2 * z, i * z);
  }
  // Corners go last so they cover the ends of the edge runs. A window smaller than a corner is
  // covered by them entirely.
  blit(win.get(), 32 * z, 0, 3 * z, 3 * z, 0, 0);
  blit(win.get(), 60 * z, 0, 3 * z, 3 * z, w - 3 * z, 0);
  blit(win.get(), 32 * z, 28 * z, 3 * z, 3 * z, 0, h - 3 * z);
  blit(win.get(), 60 * z, 28 * z, 3 * z, 3 * z, w - 3 * z, h - 3 * z);
  return win;
}

TEST_F(WindowSurfaceTest, SameAsBlitByBlitWithKeyedHolesInTheEdges) {
  test::IndexedPicture holes = test::SystemSkin();
  // These coordinates are at zoom 1. With the key on, index 0 in these holes lets the pixels
  // beneath show through, and the built window must reproduce that.
  holes.At(35, 1) = 0;  // a hole in the horizontal edge piece
  holes.At(33, 3) = 0;  // and in the vertical one
  test::WritePng(dir_ / "System.png", holes);
  for (int z = 1; z <= 4; ++z) {
    for (bool keyed : {false, true}) {
      Surface skinSurface = LoadSkin(z);
      ASSERT_NE(skinSurface, nullptr);
      if (keyed) SetColourKey0(skinSurface.get());
      // Besides an ordinary and a very wide window, the sizes include 7 x 9, which is narrower
      // than a corner at zoom 3 and 4, and an odd width of 5Z + 1.
      for (auto [w, h] : {std::pair{60 * z, 69 * z}, {320 * z, 15 * z}, {7, 9}, {5 * z + 1, 40}}) {
        SCOPED_TRACE(testing::Message() << "zoom " << z << (keyed ? " keyed" : "") << ", " << w << "x" << h);
        const int bias = z == 3 ? 1 : 0;
        Surface built(BuildWindowSurface(skinSurface.get(), z, bias, w, h));
        Surface plain = PlainWindow(skinSurface.get(), z, bias, w, h);
        ASSERT_NE(built, nullptr);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            ASSERT_EQ(GetPixel(built.get(), x, y), GetPixel(plain.get(), x, y)) << x << "," << y;
      }
    }
  }
}

TEST_F(WindowSurfaceTest, SmallAndMissingCases) {
  Surface skinSurface = LoadSkin(1);
  // A zero or negative side gives no surface at all.
  EXPECT_EQ(BuildWindowSurface(skinSurface.get(), 1, 0, 0, 10), nullptr);
  EXPECT_EQ(BuildWindowSurface(skinSurface.get(), 1, 0, 10, -1), nullptr);
  Surface skin2 = LoadSkin(2);
  // At zoom 2 the corners are 6 x 6, so the bottom-right corner, drawn last at (-2, -2), covers
  // the whole 4 x 4 window.
  Surface tiny(BuildWindowSurface(skin2.get(), 2, 0, 4, 4));  // smaller than a corner
  ASSERT_NE(tiny, nullptr);
  EXPECT_EQ(GetPixel(tiny.get(), 3, 3), skin::kCornerBR);
  // With no skin the window is still made, and it stays at index 0.
  Surface blank(BuildWindowSurface(nullptr, 1, 0, 20, 10));
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(GetPixel(blank.get(), 10, 5), 0u);
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TTF_Init(), 0);
    // The font is a raw pointer closed in TearDown. The TTF library is started before the font
    // opens and shut down only after it is closed.
    font_ = TTF_OpenFont(test::FreeSansFontPath().c_str(), 20);
    ASSERT_NE(font_, nullptr);
  }
  void TearDown() override {
    if (font_) TTF_CloseFont(font_);
    TTF_Quit();
  }
  TTF_Font* font_ = nullptr;
};

TEST_F(TextTest, EmptyTextGivesNoSurfaceAndDrawsNothing) {
  // Empty text and a null font both give no surface. BlitText with a null source then leaves the
  // destination as created, all index 0.
  EXPECT_EQ(RenderText(font_, "", TextWhite), nullptr);
  EXPECT_EQ(RenderText(nullptr, "x", TextWhite), nullptr);
  EXPECT_EQ(TextWidth(font_, ""), 0);
  Surface dest(CreatePaletteSurface(10, 10, nullptr));
  BlitText(nullptr, dest.get(), 0, 0);
  BlitText(RenderText(font_, "", TextBlack), dest.get(), 0, 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(GetPixel(dest.get(), x, y), 0u);
}

TEST_F(TextTest, SolidLatin1Text) {
  Surface text(RenderText(font_, "\xE9t\xE9", TextRed));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->format->BitsPerPixel, 8);
  // Solid text is an 8-bit surface keyed on index 0, so its background is transparent; the ink
  // sits in entry 1, as checked below.
  EXPECT_TRUE(text->flags & SDL_SRCCOLORKEY);
  EXPECT_EQ(text->format->colorkey, 0u);
  EXPECT_EQ(text->w, TextWidth(font_, "\xE9t\xE9"));
  // The accented letters are their own glyphs, not the plain ones.
  Surface plain(RenderText(font_, "ete", TextRed));
  ASSERT_NE(plain, nullptr);
  // Different sizes already show that the glyphs differ. Only equal sizes need the pixel loop, and
  // skipping it otherwise keeps reads inside both surfaces.
  bool differs = text->w != plain->w || text->h != plain->h;
  for (int y = 0; !differs && y < text->h; ++y)
    for (int x = 0; x < text->w; ++x)
      if (GetPixel(text.get(), x, y) != GetPixel(plain.get(), x, y)) differs = true;
  EXPECT_TRUE(differs);
  const SDL_Color fg = text->format->palette->colors[1];
  EXPECT_EQ(fg.r, 255);
  EXPECT_EQ(fg.g, 0);
}

TEST_F(TextTest, BlackTextOnAWindowAvoidsTheTransparentEntry) {
  test::TempDir dir;
  test::WritePng(dir / "System.png", test::SystemSkin());  // entries 0 and 1 both black
  PictureParams p;
  p.ClientDir = dir.Path();
  Surface skinSurface(LoadImage(dir / "System.png", true, p));
  ASSERT_NE(skinSurface, nullptr);
  Surface win(BuildWindowSurface(skinSurface.get(), 1, 0, 120, 40));
  ASSERT_NE(win, nullptr);

  // Black text must land on entry 1, the first black after the transparent 0. White and red land
  // on the skin's entries 2 and 3.
  for (auto [colour, index] : {std::pair{TextBlack, 1u}, {TextWhite, 2u}, {TextRed, 3u}}) {
    Surface text(RenderText(font_, "Inventaire", colour));
    ASSERT_NE(text, nullptr);
    // Each colour is drawn on a fresh copy in the window's own format, so earlier text cannot
    // alter the expected background.
    Surface copy(SDL_ConvertSurface(win.get(), win->format, SDL_SWSURFACE));
    BlitText(text.get(), copy.get(), 5, 6);
    int inked = 0;
    for (int y = 0; y < text->h; ++y)
      for (int x = 0; x < text->w; ++x) {
        // Text pixels at 0 are the keyed background and must leave the window untouched.
        if (GetPixel(text.get(), x, y) == 0) {
          ASSERT_EQ(GetPixel(copy.get(), x + 5, y + 6), GetPixel(win.get(), x + 5, y + 6)) << "background kept";
        } else {
          ASSERT_EQ(GetPixel(copy.get(), x + 5, y + 6), index) << "text pixel " << x << "," << y;
          ++inked;
        }
      }
    // Some ink must have landed, so an empty render cannot pass.
    EXPECT_GT(inked, 20);
  }

  // Clipped at the window's border without writing past it.
  Surface text(RenderText(font_, "Statistique", TextBlack));
  // One blit runs off the bottom-right and the other starts above and left of the window. Both
  // must be clipped, and the top-left corner checked afterwards must keep its index.
  BlitText(text.get(), win.get(), 100, 30);
  BlitText(text.get(), win.get(), -50, -10);
  EXPECT_EQ(GetPixel(win.get(), 0, 0), skin::kCornerTL);
}

TEST_F(TextTest, TextOntoTrueColourUsesTheColour) {
  // A 16-bit 565 surface, in which 0xFFFF is pure white.
  Surface screen(SDL_CreateRGBSurface(SDL_SWSURFACE, 100, 40, 16, 0xF800, 0x07E0, 0x001F, 0));
  SDL_FillRect(screen.get(), nullptr, 0);
  Surface text(RenderText(font_, "Miss", TextWhite));
  ASSERT_NE(text, nullptr);
  BlitText(text.get(), screen.get(), 2, 2);
  std::set<Uint32> seen;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x) seen.insert(GetPixel(screen.get(), x, y));
  // Seeing exactly black and white shows that the text colour is written directly, with no
  // in-between shades from the solid render.
  EXPECT_EQ(seen, (std::set<Uint32>{0u, 0xFFFFu}));
}

}  // namespace
}  // namespace qm
