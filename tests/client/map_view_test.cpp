// The map view read back pixel by pixel: where each tile lands at zoom 1 and
// 2 with an odd half-cell, a half step and a negative scroll; the darkness
// subset and overlay between the world and the interface; the background and
// the black that fills what it leaves; the border bars; the camera and fog.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/graphics/map_view.h"
#include "client/graphics/pixels.h"
#include "tests/tools/fake_clock.h"
#include "tests/tools/sdl_owners.h"

namespace qm {
namespace {

using test::Surface;

Surface Make16(int w, int h) { return Surface(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0)); }

void Fill(SDL_Surface* s, int x, int y, int w, int h, Uint32 v) {
  SDL_Rect r{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
  SDL_FillRect(s, &r, v);
}

// Tile (c, r) of the set, from 1, has the pixel value c << 11 | r << 5 | 1.
Uint32 TileValue(int c, int r) { return static_cast<Uint32>(c << 11 | r << 5 | 1); }
constexpr Uint32 kTrail = 0xFFFF;  // what an earlier frame left on the screen

// An 8 x 8 tile set magnified by z; tile (8, 8) is transparent on its left half.
Surface TileSet(int z) {
  Surface s = Make16(8 * 16 * z, 8 * 16 * z);
  for (int c = 1; c <= 8; ++c)
    for (int r = 1; r <= 8; ++r) Fill(s.get(), (c - 1) * 16 * z, (r - 1) * 16 * z, 16 * z, 16 * z, TileValue(c, r));
  Fill(s.get(), 7 * 16 * z, 7 * 16 * z, 8 * z, 16 * z, 0);
  SDL_SetColorKey(s.get(), SDL_SRCCOLORKEY, 0);
  return s;
}

// Cell (x, y) shows tile (x mod 7 + 1, y mod 7 + 1) on its ground layer.
TTileGrid Tiles(int w, int h) {
  TTileGrid t(w, h);
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) t(x, y) = TMapTile{x % 7 + 1, y % 7 + 1, 0, 0};
  return t;
}

// The map cell (mod 7) whose tile covers a screen pixel; {-1, -1} for black.
std::pair<int, int> CellAt(SDL_Surface* s, int x, int y) {
  const Uint32 v = GetPixel(s, x, y);
  if (v == 0) return {-1, -1};
  return {static_cast<int>(v >> 11) - 1, static_cast<int>((v >> 5) & 63) - 1};
}

class MapViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }

  void Prepare(int zoom, int screenW = 0, int screenH = 0) {
    screen = Make16(screenW ? screenW : 320 * zoom, screenH ? screenH : 240 * zoom);
    Fill(screen.get(), 0, 0, screen->w, screen->h, kTrail);
    chipset = TileSet(zoom);
    f = MapFrame{};
    f.Screen = screen.get();
    f.Zoom = zoom;
    f.Tiles = &tiles;
    f.Chipset = chipset.get();
    f.Clk = &clock;
  }

  Surface screen, chipset;
  TTileGrid tiles = Tiles(40, 30);
  MapFrame f;
  MapViewState view;
  test::FakeClock clock;
};

TEST_F(MapViewTest, TilePlacementTable) {
  struct Case {
    const char* what;
    int zoom, caseX, caseY, pasX, pasY, scroll;
    int px, py;                 // a screen pixel (logical units times zoom below)
    std::pair<int, int> cell;   // the map cell (mod 7) it shows
  } cases[] = {
      // Odd CaseX: the view starts half a cell to the left (x = 16i - 8).
      {"odd x, zoom 1", 1, 21, 14, 0, 0, 0, 7, 0, {0, 0}},
      {"odd x, zoom 1, next cell", 1, 21, 14, 0, 0, 0, 8, 0, {1, 0}},
      {"odd x, zoom 2", 2, 21, 14, 0, 0, 0, 15, 0, {0, 0}},
      {"odd x, zoom 2, next cell", 2, 21, 14, 0, 0, 0, 16, 0, {1, 0}},
      {"odd y, zoom 2", 2, 20, 15, 0, 0, 0, 0, 15, {0, 0}},
      {"odd y, zoom 2, next row", 2, 20, 15, 0, 0, 0, 0, 16, {0, 1}},
      // A half step of 4 pixels moves the tiles 4Z to the left.
      {"half step, zoom 1", 1, 20, 14, 4, 0, 0, 11, 0, {0, 0}},
      {"half step, zoom 1, next", 1, 20, 14, 4, 0, 0, 12, 0, {1, 0}},
      {"half step, zoom 2", 2, 20, 14, 4, 0, 0, 23, 0, {0, 0}},
      {"half step, zoom 2, next", 2, 20, 14, 4, 0, 0, 24, 0, {1, 0}},
      // A step up moves them 3Z down: row -1 of the view peeks in at the top.
      {"step up, zoom 2", 2, 20, 16, 0, -3, 0, 0, 5, {0, 0}},
      {"step up, zoom 2, next", 2, 20, 16, 0, -3, 0, 0, 6, {0, 1}},
      // Scroll -5: the first column is not shifted (-5 div 16 = 0) and the
      // tiles move 5Z to the right.
      {"scroll -5, zoom 1", 1, 22, 14, 0, 0, -5, 4, 0, {0, 0}},
      {"scroll -5, zoom 1, next", 1, 22, 14, 0, 0, -5, 5, 0, {1, 0}},
      {"scroll -5, zoom 2", 2, 22, 14, 0, 0, -5, 9, 0, {0, 0}},
      {"scroll -5, zoom 2, next", 2, 22, 14, 0, 0, -5, 10, 0, {1, 0}},
      // Scroll -5 at the map's left edge: nothing left of column 0.
      {"scroll -5 at the edge", 1, 20, 14, 0, 0, -5, 4, 0, {-1, -1}},
      {"scroll -5 at the edge, first", 1, 20, 14, 0, 0, -5, 5, 0, {0, 0}},
      // The far corner of the view.
      {"bottom right, zoom 2", 2, 20, 14, 0, 0, 0, 639, 479, {19 % 7, 14 % 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare(c.zoom);
    f.CaseX = c.caseX;
    f.CaseY = c.caseY;
    f.DecalagePasX = c.pasX;
    f.DecalagePasY = c.pasY;
    view = MapViewState{};
    if (c.scroll) {
      view.CameraX = view.CibleCameraX = c.caseX * 8 + c.scroll;
      view.CameraY = view.CibleCameraY = c.caseY * 8 + c.pasY;
    }
    DrawMap(view, f);
    EXPECT_EQ(view.ScrollX, c.scroll);
    EXPECT_EQ(CellAt(screen.get(), c.px, c.py), c.cell);
  }
}

TEST_F(MapViewTest, UpperLayerOverTheGroundAndBadTilesNotDrawn) {
  Prepare(2);
  f.CaseX = 20;
  f.CaseY = 14;
  tiles(1, 0).Col2 = 8;  // left half transparent
  tiles(1, 0).Ligne2 = 8;
  tiles(2, 0) = TMapTile{9, 1, 0, 0};   // column outside the set
  tiles(3, 0) = TMapTile{1, 0, 0, 0};   // row 0
  tiles(4, 0) = TMapTile{2, 1, 3, 99};  // upper tile outside: only the ground
  DrawMap(view, f);
  EXPECT_EQ(CellAt(screen.get(), 32 + 2, 4), std::make_pair(1, 0));   // ground through the hole
  EXPECT_EQ(CellAt(screen.get(), 32 + 20, 4), std::make_pair(7, 7));  // the upper tile
  EXPECT_EQ(CellAt(screen.get(), 64 + 4, 4), std::make_pair(-1, -1));
  EXPECT_EQ(CellAt(screen.get(), 96 + 4, 4), std::make_pair(-1, -1));
  EXPECT_EQ(CellAt(screen.get(), 128 + 4, 4), std::make_pair(1, 0));
}

TEST_F(MapViewTest, DarknessDrawsOnlyTheCellsAroundThePlayer) {
  Prepare(1);
  f.CaseX = 20;
  f.CaseY = 14;
  f.Effect = 1;
  DrawMap(view, f);
  // Columns 5 to 14 and rows 3 to 12 of the view; the rest stays black.
  EXPECT_EQ(CellAt(screen.get(), 5 * 16, 3 * 16), std::make_pair(5, 3));
  EXPECT_EQ(CellAt(screen.get(), 14 * 16 + 15, 12 * 16 + 15), std::make_pair(0, 5));
  EXPECT_EQ(CellAt(screen.get(), 5 * 16 - 1, 3 * 16), std::make_pair(-1, -1));
  EXPECT_EQ(CellAt(screen.get(), 15 * 16, 3 * 16), std::make_pair(-1, -1));
  EXPECT_EQ(CellAt(screen.get(), 5 * 16, 3 * 16 - 1), std::make_pair(-1, -1));
  EXPECT_EQ(CellAt(screen.get(), 5 * 16, 13 * 16), std::make_pair(-1, -1));
}

TEST_F(MapViewTest, MapNarrowerThanTheViewShowsBlackBeyondIt) {
  tiles = Tiles(5, 4);
  Prepare(1);
  f.CaseX = 20;
  f.CaseY = 14;
  DrawMap(view, f);
  EXPECT_EQ(CellAt(screen.get(), 4 * 16 + 15, 3 * 16 + 15), std::make_pair(4, 3));
  EXPECT_EQ(GetPixel(screen.get(), 5 * 16, 0), 0u);
  EXPECT_EQ(GetPixel(screen.get(), 0, 4 * 16), 0u);
  EXPECT_EQ(GetPixel(screen.get(), 319, 239), 0u);
}

TEST_F(MapViewTest, BackgroundAtTheCornerAndBlackWhereItEnds) {
  tiles = Tiles(2, 2);
  Prepare(1);
  Surface bg = Make16(100, 80);
  Fill(bg.get(), 0, 0, 100, 80, 0x1234);
  f.Background = bg.get();
  f.CaseX = 60;  // the map lies far to the left: only background shows
  f.CaseY = 60;
  DrawMap(view, f);
  EXPECT_EQ(GetPixel(screen.get(), 0, 0), 0x1234u);
  EXPECT_EQ(GetPixel(screen.get(), 99, 79), 0x1234u);
  EXPECT_EQ(GetPixel(screen.get(), 100, 10), 0u);
  EXPECT_EQ(GetPixel(screen.get(), 10, 80), 0u);
  EXPECT_EQ(GetPixel(screen.get(), 319, 239), 0u);
}

TEST_F(MapViewTest, BorderBarsRoundTheGamePicture) {
  Prepare(1, 400, 300);
  f.DecalageX = 40;
  f.DecalageY = 30;
  f.CaseX = 21;  // odd: column -1 and 0 spill left of the picture
  f.CaseY = 14;
  DrawMap(view, f);
  EXPECT_EQ(CellAt(screen.get(), 40, 30), std::make_pair(0, 0));
  EXPECT_EQ(CellAt(screen.get(), 40 + 319, 30 + 239), std::make_pair(20 % 7, 14 % 7));
  for (auto [x, y] : std::vector<std::pair<int, int>>{{39, 100}, {0, 0}, {360, 100}, {399, 299}, {100, 29}, {100, 270}, {399, 0}}) {
    EXPECT_EQ(GetPixel(screen.get(), x, y), 0u) << x << "," << y;
  }
  // Without an offset no bar is filled: the tiles reach the screen's edge.
  Prepare(1);
  f.CaseX = 20;
  f.CaseY = 14;
  DrawMap(view, f);
  EXPECT_EQ(CellAt(screen.get(), 0, 0), std::make_pair(0, 0));
  EXPECT_EQ(CellAt(screen.get(), 319, 239), std::make_pair(19 % 7, 14 % 7));
}

// Every cell of the view blitted, as the frame did before it left out the
// tiles off the screen: black where the picture lies, both layers column by
// column with the blit's own clipping, then the bars.
// With a background picture it lies whole under the cells, black beyond it.
void DrawEveryCell(SDL_Surface* screen, const MapFrame& f, const MapViewState& v) {
  const int z = f.Zoom, tile = 16 * z;
  const int w = f.DecalageX + 320 * z, h = f.DecalageY + 240 * z;
  Fill(screen, 0, 0, w, h, 0);
  if (SDL_Surface* bg = f.Background) {
    SDL_Rect src{0, 0, static_cast<Uint16>(w), static_cast<Uint16>(h)};
    SDL_Rect at{0, 0, 0, 0};
    SDL_BlitSurface(bg, &src, screen, &at);
  }
  const bool dark = f.Effect == 1;
  const int col0 = v.ScrollX / 16 + f.CaseX / 2 - (f.CentreX + 20) / 2;
  const int row0 = v.ScrollY / 16 + f.CaseY / 2 - (f.CentreY + 14) / 2;
  for (int i = dark ? 5 : -1; i <= (dark ? 14 : 31); ++i) {
    for (int j = dark ? 3 : -1; j <= (dark ? 12 : 16); ++j) {
      const int c = col0 + i, r = row0 + j;
      if (c < 0 || c >= f.Tiles->Width() || r < 0 || r >= f.Tiles->Height()) continue;
      const TMapTile& t = (*f.Tiles)(c, r);
      const int x = f.DecalageX + tile * i - 8 * z * (f.CaseX % 2) - z * f.DecalagePasX - z * (v.ScrollX % 16);
      const int y = f.DecalageY + tile * j - 8 * z * (f.CaseY % 2) - z * f.DecalagePasY - z * (v.ScrollY % 16);
      for (auto [col, row] : {std::pair{t.Col1, t.Ligne1}, std::pair{t.Col2, t.Ligne2}}) {
        if (col <= 0 || col > 8 || row <= 0 || row > 8) continue;
        SDL_Rect src{static_cast<Sint16>((col - 1) * tile), static_cast<Sint16>((row - 1) * tile),
                     static_cast<Uint16>(tile), static_cast<Uint16>(tile)};
        SDL_Rect dst{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
        SDL_BlitSurface(f.Chipset, &src, screen, &dst);
      }
    }
  }
  if (f.DecalageX > 0) {
    Fill(screen, 0, 0, f.DecalageX, screen->h, 0);
    Fill(screen, 320 * z + f.DecalageX, 0, f.DecalageX, screen->h, 0);
  }
  if (f.DecalageY > 0) {
    Fill(screen, 0, 0, screen->w, f.DecalageY, 0);
    Fill(screen, 0, 240 * z + f.DecalageY, screen->w, f.DecalageY, 0);
  }
}

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
  for (int y = 0; y < a->h; ++y) {
    if (std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch, static_cast<Uint8*>(b->pixels) + y * b->pitch,
                    static_cast<std::size_t>(a->w) * 2) != 0) {
      return false;
    }
  }
  return true;
}

TEST_F(MapViewTest, TilesOffTheScreenLeftOutChangeNoPixel) {
  struct Case {
    const char* what;
    int zoom, screenW, screenH, decX, decY, caseX, caseY, pasX, pasY, scrollX, scrollY;
    SDL_Rect clip;  // w = 0: the whole screen
  } cases[] = {
      {"zoom 1, odd cells, half step", 1, 0, 0, 0, 0, 21, 15, 3, -5, 0, 0, {}},
      {"zoom 2, full steps both ways", 2, 0, 0, 0, 0, 20, 14, -8, 8, 0, 0, {}},
      {"zoom 3, scrolled left and down", 3, 0, 0, 0, 0, 21, 14, 0, 0, -21, 37, {}},
      {"zoom 4, scrolled right and up", 4, 0, 0, 0, 0, 22, 17, 5, 0, 45, -19, {}},
      // An odd leftover: one column right of the bars is neither picture nor bar.
      {"bars, odd screen", 1, 401, 303, 40, 31, 21, 15, 2, 0, 0, 0, {}},
      {"bars at zoom 2", 2, 800, 600, 80, 60, 20, 14, 0, 4, 0, 0, {}},
      // One pixel of a tile inside each edge.
      {"one pixel of the first column and row", 1, 0, 0, 0, 0, 21, 15, 7, 7, 0, 0, {}},
      {"one pixel of the last column and row", 1, 0, 0, 0, 0, 20, 14, 1, 1, 0, 0, {}},
      {"clip rectangle inside the screen", 2, 0, 0, 0, 0, 21, 14, 5, 5, 0, 0, {37, 21, 301, 203}},
      {"map corner in view", 1, 0, 0, 0, 0, 3, 2, -4, 0, 0, 0, {}},
      {"map's far corner in view", 2, 0, 0, 0, 0, 78, 58, 0, 0, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Ground everywhere, an upper layer with a transparent half on some cells.
    tiles = Tiles(40, 30);
    for (int x = 0; x < 40; x += 3)
      for (int y = 0; y < 30; y += 2) tiles(x, y).Col2 = tiles(x, y).Ligne2 = 8;
    view = MapViewState{};
    if (c.scrollX || c.scrollY) {
      view.CameraX = view.CibleCameraX = c.caseX * 8 + c.pasX + c.scrollX;
      view.CameraY = view.CibleCameraY = c.caseY * 8 + c.pasY + c.scrollY;
    }
    Prepare(c.zoom, c.screenW, c.screenH);
    Surface expected = Make16(screen->w, screen->h);
    Fill(expected.get(), 0, 0, screen->w, screen->h, kTrail);
    if (c.clip.w) {
      SDL_SetClipRect(screen.get(), &c.clip);
      SDL_SetClipRect(expected.get(), &c.clip);
    }
    f.DecalageX = c.decX;
    f.DecalageY = c.decY;
    f.CaseX = c.caseX;
    f.CaseY = c.caseY;
    f.DecalagePasX = c.pasX;
    f.DecalagePasY = c.pasY;
    DrawMap(view, f);
    EXPECT_EQ(view.ScrollX, c.scrollX);
    EXPECT_EQ(view.ScrollY, c.scrollY);
    DrawEveryCell(expected.get(), f, view);
    EXPECT_TRUE(SamePixels(screen.get(), expected.get()));
  }
}

// Tiles are drawn from pieces cut out of the tile set: every change of the
// set, its colour key or the zoom is seen, and a set that cannot be cut
// exactly (per-surface alpha) is drawn from directly.
TEST_F(MapViewTest, TilesCutFromTheSetFollowEveryChangeOfIt) {
  auto same = [&](const char* what) {
    SCOPED_TRACE(what);
    Fill(screen.get(), 0, 0, screen->w, screen->h, kTrail);
    DrawMap(view, f);
    Surface expected = Make16(screen->w, screen->h);
    DrawEveryCell(expected.get(), f, view);
    EXPECT_TRUE(SamePixels(screen.get(), expected.get()));
  };
  for (int x = 0; x < 40; x += 3)
    for (int y = 0; y < 30; y += 2) tiles(x, y).Col2 = tiles(x, y).Ligne2 = 8;
  Prepare(2);
  f.CaseX = 21;
  f.CaseY = 15;
  // The loader's flags: colour key 0, run-length encoded.
  SDL_SetColorKey(chipset.get(), kSpriteKeyFlags, 0);
  same("encoded set");
  same("the same set again");

  // A new set with other pictures; the old one freed by its owner meanwhile.
  Surface other = TileSet(2);
  Fill(other.get(), 0, 0, 16 * 2 * 4, 16 * 2 * 8, 0x7BEF);
  chipset = std::move(other);
  f.Chipset = chipset.get();
  same("another set");

  SDL_SetColorKey(chipset.get(), SDL_SRCCOLORKEY, 0x7BEF);
  same("another colour key");
  SDL_SetColorKey(chipset.get(), 0, 0);
  same("no colour key");
  SDL_SetColorKey(chipset.get(), SDL_SRCCOLORKEY, 0);
  SDL_SetAlpha(chipset.get(), SDL_SRCALPHA, 128);
  same("half transparent set, drawn from directly");

  Surface bigger = TileSet(3);
  SDL_Surface* screen3 = SDL_CreateRGBSurface(SDL_SWSURFACE, 960, 720, 16, 0xF800, 0x07E0, 0x001F, 0);
  screen.reset(screen3);
  chipset = std::move(bigger);
  f.Screen = screen.get();
  f.Chipset = chipset.get();
  f.Zoom = 3;
  same("zoom 3");
}

// The background is not drawn under a ground tile without a transparent
// pixel; everywhere else (transparent or missing ground, cells off the map,
// the rows and columns beyond the view, dark maps) it shows as before.
TEST_F(MapViewTest, BackgroundLeftOutOnlyUnderOpaqueGround) {
  struct Case {
    const char* what;
    int zoom, screenW, screenH, decX, decY, caseX, caseY, pasX, pasY, effect;
    bool background;
    SDL_Rect clip;  // w = 0: the whole screen
  } cases[] = {
      {"black, zoom 1", 1, 0, 0, 0, 0, 21, 15, 3, -5, 0, false, {}},
      {"picture, zoom 1", 1, 0, 0, 0, 0, 21, 15, 3, -5, 0, true, {}},
      {"picture, zoom 2, full steps", 2, 0, 0, 0, 0, 20, 14, -8, 8, 0, true, {}},
      {"picture, map corner in view", 1, 0, 0, 0, 0, 3, 2, -4, 0, 0, true, {}},
      {"picture, map's far corner in view", 2, 0, 0, 0, 0, 78, 58, 0, 0, 0, true, {}},
      {"picture, bars", 1, 401, 303, 40, 31, 21, 15, 2, 0, 0, true, {}},
      {"picture, clip rectangle", 2, 0, 0, 0, 0, 21, 14, 5, 5, 0, true, {37, 21, 301, 203}},
      {"picture, dark map", 1, 0, 0, 0, 0, 21, 15, 3, 0, 1, true, {}},
      {"black, dark map at zoom 3", 3, 0, 0, 0, 0, 20, 14, 0, 0, 1, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tiles = Tiles(40, 30);
    for (int x = 0; x < 40; x += 3)
      for (int y = 0; y < 30; y += 2) tiles(x, y).Col2 = tiles(x, y).Ligne2 = 8;
    for (int x = 1; x < 40; x += 4)
      for (int y = 1; y < 30; y += 3) tiles(x, y) = TMapTile{8, 8, 0, 0};  // ground with a hole
    for (int x = 2; x < 40; x += 5) tiles(x, 5).Col1 = 0;                   // no ground
    tiles(6, 7) = TMapTile{9, 1, 0, 0};                                     // ground outside the set
    Prepare(c.zoom, c.screenW, c.screenH);
    SDL_SetColorKey(chipset.get(), kSpriteKeyFlags, 0);
    // A picture smaller than the screen: black beyond it.
    Surface bg = Make16(200 * c.zoom, 170 * c.zoom);
    for (int y = 0; y < bg->h; y += 3) Fill(bg.get(), 0, y, bg->w, 2, static_cast<Uint32>(0x0821 * (y % 29 + 1)));
    if (c.background) f.Background = bg.get();
    Surface expected = Make16(screen->w, screen->h);
    Fill(expected.get(), 0, 0, screen->w, screen->h, kTrail);
    if (c.clip.w) {
      SDL_SetClipRect(screen.get(), &c.clip);
      SDL_SetClipRect(expected.get(), &c.clip);
    }
    f.DecalageX = c.decX;
    f.DecalageY = c.decY;
    f.CaseX = c.caseX;
    f.CaseY = c.caseY;
    f.DecalagePasX = c.pasX;
    f.DecalagePasY = c.pasY;
    f.Effect = c.effect;
    view = MapViewState{};
    DrawMap(view, f);
    DrawEveryCell(expected.get(), f, view);
    EXPECT_TRUE(SamePixels(screen.get(), expected.get()));
  }
}

TEST_F(MapViewTest, CameraStepsOnePixelAFrameToItsTarget) {
  Prepare(1);
  f.CaseX = 20;
  f.CaseY = 14;
  view.CibleCameraX = 77;
  view.CibleCameraY = 33;
  DrawMap(view, f);
  EXPECT_EQ(view.ScrollX, 0);  // (-1, -1) follows the player whatever the target
  EXPECT_EQ(view.ScrollY, 0);

  view.CameraX = 160 - 3;
  view.CameraY = 112 + 1;
  view.CibleCameraX = 160;
  view.CibleCameraY = 112;
  std::vector<int> xs;
  for (int i = 0; i < 5; ++i) {
    DrawMap(view, f);
    xs.push_back(view.ScrollX);
  }
  EXPECT_EQ(xs, (std::vector<int>{-2, -1, 0, 0, 0}));
  EXPECT_EQ(view.ScrollY, 0);
}

// A sprite that fills its rectangle and notes that it was drawn.
class Block : public TSprite {
 public:
  Block(std::uint8_t id, Uint32 value, std::vector<std::string>* journal, std::string name)
      : TSprite("", 10, 10), value_(value), journal_(journal), name_(std::move(name)) {
    ID = id;
  }
  void Draw() override {
    Fill(Surface, X, Y, W, H, value_);
    journal_->push_back(name_);
  }

 private:
  Uint32 value_;
  std::vector<std::string>* journal_;
  std::string name_;
};

TEST_F(MapViewTest, DarknessLiesBetweenTheWorldAndTheInterface) {
  for (const int effect : {0, 1, 6}) {
    SCOPED_TRACE(effect);
    Prepare(1);
    f.CaseX = 20;
    f.CaseY = 14;
    f.Effect = effect;
    Surface mask = Make16(320, 240);
    Fill(mask.get(), 0, 0, 320, 240, 0x0841);
    Fill(mask.get(), 150, 110, 20, 20, 0);  // the hole round the player
    SDL_SetColorKey(mask.get(), SDL_SRCCOLORKEY, 0);
    view.DarknessSurface = mask.get();
    view.FogSurface = nullptr;

    std::vector<std::string> journal;
    TSpriteEngine engine(screen.get());
    const struct {
      std::uint8_t id;
      int x;
      const char* name;
    } sprites[] = {{0, 0, "panel"}, {6, 20, "monster"}, {8, 40, "number"}, {1, 155, "player"}, {3, 60, "cursor"},
                   {4, 80, "event"}};
    for (const auto& s : sprites) {
      auto* b = new Block(s.id, 0xF800 + s.id, &journal, s.name);
      b->X = s.x;
      b->Y = s.id == 1 ? 115 : 0;
      engine.AddSprite(b);
    }
    engine.Sprites[2]->Kill();  // a dead sprite is still drawn this frame
    f.Sprites = &engine;
    DrawMap(view, f);
    if (effect == 0) {
      EXPECT_EQ(journal, (std::vector<std::string>{"panel", "monster", "number", "player", "cursor", "event"}));
    } else {
      EXPECT_EQ(journal, (std::vector<std::string>{"monster", "player", "event", "panel", "number", "cursor"}));
    }
    const Uint32 dark = 0x0841;
    EXPECT_EQ(GetPixel(screen.get(), 25, 5), effect == 1 ? dark : 0xF806u);  // monster under the mask
    EXPECT_EQ(GetPixel(screen.get(), 158, 118), 0xF801u);                    // player in the hole
    EXPECT_EQ(GetPixel(screen.get(), 5, 5), 0xF800u);                        // panel over it
    EXPECT_EQ(GetPixel(screen.get(), 65, 5), 0xF803u);
  }
}

TEST_F(MapViewTest, FogDriftsWithTheRandomNumbers) {
  Prepare(2);
  f.Effect = 6;
  // First Random(100) above 30: one step right from 0.
  clock.QueueRandom(50);
  clock.QueueRandom(0);
  DrawMap(view, f);
  EXPECT_EQ(view.BrouillardX, 1);
  EXPECT_EQ(view.BrouillardY, 747 * 2);  // 0 is out of range
  // Otherwise 0 stays 0, which is out of range.
  view = MapViewState{};
  clock.QueueRandom(30);
  clock.QueueRandom(96);
  clock.QueueRandom(4);  // above 3: down one
  f.DirectionPas = 1;    // a step up: one up first
  DrawMap(view, f);
  EXPECT_EQ(view.BrouillardX, 2928 * 2);
  EXPECT_EQ(view.BrouillardY, 747 * 2);
  clock.QueueRandom(0);
  clock.QueueRandom(99);
  clock.QueueRandom(3);  // 3 or less: up one
  f.DirectionPas = 3;
  DrawMap(view, f);
  EXPECT_EQ(view.BrouillardX, 2928 * 2);
  EXPECT_EQ(view.BrouillardY, 747 * 2 + 1 - 1);

  // The fog picture is cut at (x div 8, y div 3).
  Surface fog = Make16(2000, 1200);
  Fill(fog.get(), 0, 0, 2000, 1200, 0x00AA);
  Fill(fog.get(), (2928 * 2 + 1) / 8, (747 * 2 + 0) / 3, 1, 1, 0x0BBB);
  SDL_SetColorKey(fog.get(), SDL_SRCCOLORKEY, 0);
  view.FogSurface = fog.get();
  clock.QueueRandom(31);
  clock.QueueRandom(0);
  f.DirectionPas = 0;
  DrawMap(view, f);
  EXPECT_EQ(view.BrouillardX, 2928 * 2 + 1);
  EXPECT_EQ(GetPixel(screen.get(), 0, 0), 0x0BBBu);
  EXPECT_EQ(GetPixel(screen.get(), 1, 0), 0x00AAu);
}

}  // namespace
}  // namespace qm
