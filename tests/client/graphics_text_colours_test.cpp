// Text colours onto window pictures: each text value goes to SDL's own first
// nearest palette entry, searched from entry 1, on random palettes full of
// ties; and what is kept between lines never outlives the palette it was
// matched against.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "client/graphics/palette_match.h"
#include "client/graphics/pixels.h"
#include "client/graphics/text.h"
#include "tests/tools/picture_fixtures.h"
#include "tests/tools/sdl_owners.h"

namespace qm {
namespace {

using test::Surface;

// SDL's nearest-colour search (the first of equals wins) over entries 1 and
// up: the rule of the text blit, which must never pick the transparent 0.
Uint8 SdlNearestAfterZero(const SDL_Palette& to, SDL_Color c) {
  SDL_Palette rest{to.ncolors - 1, to.colors + 1};
  SDL_PixelFormat format{};
  format.palette = &rest;
  format.BitsPerPixel = 8;
  format.BytesPerPixel = 1;
  return static_cast<Uint8>(1 + SDL_MapRGB(&format, c.r, c.g, c.b));
}

long Distance(SDL_Color a, SDL_Color b) {
  const long dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// Whether two entries from 1 on lie at the nearest distance from c.
bool IsTie(const SDL_Palette& to, SDL_Color c) {
  long best = -1;
  int count = 0;
  for (int k = 1; k < to.ncolors; ++k) {
    const long d = Distance(c, to.colors[k]);
    if (best < 0 || d < best) {
      best = d;
      count = 1;
    } else if (d == best) {
      ++count;
    }
  }
  return count > 1;
}

// Palettes on a coarse grid: windows get many equal entries, texts colours
// that lie half-way between two of them.
std::vector<SDL_Color> RandomPalette(std::mt19937& rng, int step) {
  std::uniform_int_distribution<int> level(0, 255 / step);
  std::vector<SDL_Color> colours(256);
  for (SDL_Color& c : colours)
    c = SDL_Color{static_cast<Uint8>(level(rng) * step), static_cast<Uint8>(level(rng) * step),
                  static_cast<Uint8>(level(rng) * step), 0};
  return colours;
}

Surface PaletteSurface(int w, int h, std::vector<SDL_Color> colours, int ncolors) {
  Surface s(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0));
  if (!s) return s;
  SDL_SetColors(s.get(), colours.data(), 0, 256);
  // Fewer real entries than the format holds, as a shorter palette file gives.
  s->format->palette->ncolors = ncolors;
  return s;
}

struct KeyCase {
  const char* name;
  bool keyed;
  Uint32 key;
  int textColours;    // real entries of the text's palette
  int windowColours;  // real entries of the window's palette
};

TEST(TextColoursTest, EveryValueGoesToSdlsFirstNearestEntryAfterZero) {
  const KeyCase cases[] = {
      {"no colour key", false, 0, 256, 256},
      {"colour key 0", true, 0, 256, 256},
      {"colour key 77", true, 77, 256, 256},
      {"colour key past a byte", true, 300, 256, 256},
      {"key off, values past a short text palette", false, 0, 100, 256},
      {"key 0, short window palette", true, 0, 256, 9},
      {"key off, two window entries", false, 0, 256, 2},
  };
  std::mt19937 rng(20261215);
  std::uniform_int_distribution<int> place(-20, 40);
  int ties = 0;
  for (const KeyCase& c : cases) {
    Surface window;
    for (int round = 0; round < 12; ++round) {
      SCOPED_TRACE(testing::Message() << c.name << ", round " << round);
      // A new window palette every third line, so lines meet kept matches,
      // and more palettes in all than are kept.
      if (round % 3 == 0) window = PaletteSurface(48, 24, RandomPalette(rng, 40), c.windowColours);
      ASSERT_NE(window, nullptr);
      for (int y = 0; y < window->h; ++y)
        for (int x = 0; x < window->w; ++x)
          PutPixel(window.get(), x, y, static_cast<std::uint32_t>((x * 7 + y * 3) % 256));
      if (round % 4 == 3) {
        SDL_Rect clip{5, 3, 30, 15};
        SDL_SetClipRect(window.get(), &clip);
      } else {
        SDL_SetClipRect(window.get(), nullptr);
      }
      std::vector<Uint32> before;
      for (int y = 0; y < window->h; ++y)
        for (int x = 0; x < window->w; ++x) before.push_back(GetPixel(window.get(), x, y));

      // A 32 x 16 text with a random palette: every value once in its top
      // half, then runs of the key value, of 0 and of others, as glyphs and
      // their background give.
      Surface text = PaletteSurface(32, 16, RandomPalette(rng, round % 2 ? 20 : 1), c.textColours);
      ASSERT_NE(text, nullptr);
      for (int v = 0; v < 256; ++v) PutPixel(text.get(), v % 32, v / 32, static_cast<std::uint32_t>(v));
      std::uniform_int_distribution<int> runLength(1, 12), kind(0, 2), value(0, 255);
      for (int p = 256; p < 512;) {
        const int k = kind(rng);
        const Uint32 v = k == 0 ? c.key % 256 : k == 1 ? 0 : static_cast<Uint32>(value(rng));
        for (int n = runLength(rng); n > 0 && p < 512; --n, ++p) PutPixel(text.get(), p % 32, p / 32, v);
      }
      if (c.keyed) {
        ASSERT_EQ(SDL_SetColorKey(text.get(), SDL_SRCCOLORKEY, c.key), 0);
      }
      for (int v = 0; v < c.textColours; ++v)
        if (IsTie(*window->format->palette, text->format->palette->colors[v])) ++ties;

      const int tx = place(rng), ty = place(rng) / 2;
      BlitText(text.get(), window.get(), tx, ty);

      const SDL_Rect& clip = window->clip_rect;
      for (int y = 0; y < window->h; ++y)
        for (int x = 0; x < window->w; ++x) {
          const bool inside = x >= tx && x < tx + 32 && y >= ty && y < ty + 16 && x >= clip.x &&
                              x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
          Uint32 expected = before[static_cast<std::size_t>(y * window->w + x)];
          if (inside) {
            const Uint32 v = GetPixel(text.get(), x - tx, y - ty);
            if (!(c.keyed && v == c.key))
              expected = static_cast<int>(v) < c.textColours
                             ? SdlNearestAfterZero(*window->format->palette, text->format->palette->colors[v])
                             : 0;
          }
          ASSERT_EQ(GetPixel(window.get(), x, y), expected) << "pixel " << x << "," << y;
        }
    }
  }
  EXPECT_GT(ties, 100) << "the palettes should give many equally near entries";
}

// Entry 5 white, the rest dark; entry 9 white in the second palette.
std::vector<SDL_Color> OneWhiteEntry(int white) {
  std::vector<SDL_Color> colours(256, SDL_Color{10, 20, 30, 0});
  colours[static_cast<std::size_t>(white)] = SDL_Color{250, 250, 250, 0};
  return colours;
}

class KeptMatchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TTF_Init(), 0);
    font_.reset(TTF_OpenFont(test::FreeSansFontPath().c_str(), 20));
    ASSERT_NE(font_, nullptr);
  }
  void TearDown() override {
    font_.reset();
    TTF_Quit();
  }
  // The window entries the text's inked pixels landed on.
  static std::vector<Uint32> Inked(SDL_Surface* text, SDL_Surface* window) {
    std::vector<Uint32> seen;
    for (int y = 0; y < text->h && y < window->h; ++y)
      for (int x = 0; x < text->w && x < window->w; ++x)
        if (GetPixel(text, x, y) != 0) {
          const Uint32 v = GetPixel(window, x, y);
          if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
        }
    return seen;
  }
  test::Font font_;
};

TEST_F(KeptMatchesTest, APaletteChangedInPlaceIsMatchedAfresh) {
  Surface window = PaletteSurface(200, 40, OneWhiteEntry(5), 256);
  Surface text(RenderText(font_.get(), "Inventaire", TextWhite));
  ASSERT_NE(text, nullptr);
  BlitText(text.get(), window.get(), 0, 0);
  EXPECT_EQ(Inked(text.get(), window.get()), std::vector<Uint32>{5});

  // The same surface and palette block, new colours: entry 5 is dark now.
  std::vector<SDL_Color> changed = OneWhiteEntry(9);
  SDL_SetColors(window.get(), changed.data(), 0, 256);
  BlitText(text.get(), window.get(), 0, 0);
  EXPECT_EQ(Inked(text.get(), window.get()), std::vector<Uint32>{9});
}

TEST_F(KeptMatchesTest, ANewTextOrWindowWhereAFreedOneWasIsMatchedByItsColours) {
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    // Freed and allocated again each round, most often at the same address.
    const int white = round % 2 ? 9 : 5;
    Surface window = PaletteSurface(200, 40, OneWhiteEntry(white), 256);
    std::vector<SDL_Color> withRed = OneWhiteEntry(white);
    withRed[3] = SDL_Color{240, 0, 0, 0};
    if (round >= 2) SDL_SetColors(window.get(), withRed.data(), 0, 256);
    Surface text(RenderText(font_.get(), "Or", round % 2 ? TextRed : TextWhite));
    ASSERT_NE(text, nullptr);
    BlitText(text.get(), window.get(), 0, 0);
    const Uint32 expected = round % 2 ? (round >= 2 ? 3u : 1u) : static_cast<Uint32>(white);
    EXPECT_EQ(Inked(text.get(), window.get()), std::vector<Uint32>{expected});
  }
}

TEST(PaletteMatchesTest, BoundedAndTheLeastRecentlyUsedPaletteGoesFirst) {
  std::mt19937 rng(7);
  std::vector<std::vector<SDL_Color>> colours;
  for (int i = 0; i < 5; ++i) colours.push_back(RandomPalette(rng, 1));
  std::vector<SDL_Palette> palettes;
  for (auto& c : colours) palettes.push_back(SDL_Palette{256, c.data()});

  PaletteMatches matches(2, 3);
  std::uniform_int_distribution<int> component(0, 255);
  for (int i = 0; i < 40; ++i) {
    // Ten colours for each palette in turn: both limits are reached.
    const SDL_Palette& p = palettes[static_cast<std::size_t>(i / 10)];
    const SDL_Color c{static_cast<Uint8>(component(rng)), static_cast<Uint8>(component(rng)),
                      static_cast<Uint8>(component(rng)), 0};
    PaletteMatches::Kept& kept = matches.For(p);
    ASSERT_EQ(kept.Match(c), SdlNearestAfterZero(p, c)) << i;
    ASSERT_EQ(kept.Match(c), SdlNearestAfterZero(p, c)) << i << ", kept";
    EXPECT_LE(kept.ColourCount(), 3u);
    EXPECT_LE(matches.PaletteCount(), 2u);
  }

  // A, B, then A again: C pushes out B, and A keeps its match.
  PaletteMatches lru(2, 8);
  const SDL_Color white{255, 255, 255, 0};
  lru.For(palettes[0]).Match(white);
  lru.For(palettes[1]).Match(white);
  EXPECT_EQ(lru.For(palettes[0]).ColourCount(), 1u);
  EXPECT_EQ(lru.For(palettes[2]).ColourCount(), 0u);
  EXPECT_EQ(lru.For(palettes[0]).ColourCount(), 1u);
  EXPECT_EQ(lru.For(palettes[1]).ColourCount(), 0u);

  // Known by content: a copy of a kept palette elsewhere in memory is the same
  // palette, the same block with one entry changed is not.
  std::vector<SDL_Color> copy = colours[0];
  SDL_Palette elsewhere{256, copy.data()};
  EXPECT_EQ(lru.For(elsewhere).ColourCount(), 1u);
  copy[200].g ^= 1;
  EXPECT_EQ(lru.For(elsewhere).ColourCount(), 0u);
}

}  // namespace
}  // namespace qm
