// Fades, the cross-fade and the loading picture, on the dummy video driver
// and an injected clock.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "client/state/game_state.h"
#include "client/graphics/fades.h"
#include "client/graphics/pixels.h"
#include "tests/tools/fake_clock.h"
#include "tests/tools/picture_fixtures.h"
#include "tests/tools/temp_dir.h"
#include "tests/tools/sdl_owners.h"

namespace qm {
namespace {

using test::Surface;

// A fake clock whose time moves on by a fixed step at every reading, as a
// real one does between two flips; it counts the readings.
class SteppingClock final : public Clock {
 public:
  // Every reading first moves the inner fake clock on by step, so a loop that waits for time
  // always advances. The readings are counted to bound how many frames a fade drew.
  explicit SteppingClock(std::uint32_t step) : step_(step) {}
  std::uint32_t Ticks() override {
    ++readings;
    inner.Advance(step_);
    return inner.Ticks();
  }
  // Delay and Random go to the inner clock, so tests queue random picks through inner.QueueRandom.
  void Delay(std::uint32_t ms) override { inner.Delay(ms); }
  int Random(int range) override { return inner.Random(range); }
  test::FakeClock inner;
  int readings = 0;

 private:
  std::uint32_t step_;
};

// The raw pixel is split through the surface's own format, so 16-bit screens lose low bits;
// callers compare with a tolerance for that.
SDL_Color ColourAt(SDL_Surface* s, int x, int y) {
  SDL_Color c{};
  SDL_GetRGB(GetPixel(s, x, y), s->format, &c.r, &c.g, &c.b);
  return c;
}

bool Near(SDL_Color c, int r, int g, int b, int tolerance) {
  // The channels are promoted to int before subtracting, so std::abs sees negative differences
  // correctly.
  return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

class FadeTest : public ::testing::Test {
 protected:
  // Fades and artwork loading work on the global Game. Each test gets a fresh 320 x 240 16-bit
  // screen and an AppDir pointing at its own empty temp folder. ArtworkList is cleared because it
  // persists between calls.
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Game.Screen = SDL_SetVideoMode(320, 240, 16, SDL_SWSURFACE);
    ASSERT_NE(Game.Screen, nullptr) << SDL_GetError();
    Game.AppDir = dir_.Path();
    Game.Zoom = 1;
    Game.ScaleBias = 0;
    Game.DecalageX = Game.DecalageY = 0;
    Game.Quitter = false;
    ArtworkList.clear();
  }
  // The globals are reset before SDL_Quit so no later test sees a screen pointer that SDL has
  // freed.
  void TearDown() override {
    ArtworkList.clear();
    Game.Screen = nullptr;
    Game.AppDir.clear();
    SDL_Quit();
  }
  SDL_Surface* Screen() { return Game.Screen; }
  void FillScreen(int r, int g, int b) {
    SDL_FillRect(Screen(), nullptr, SDL_MapRGB(Screen()->format, static_cast<Uint8>(r), static_cast<Uint8>(g),
                                               static_cast<Uint8>(b)));
  }
  Surface Picture(int r, int g, int b) {
    // Same size and 5-6-5 format as the screen.
    Surface s(SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0xF800, 0x07E0, 0x001F, 0));
    SDL_FillRect(s.get(), nullptr,
                 SDL_MapRGB(s->format, static_cast<Uint8>(r), static_cast<Uint8>(g), static_cast<Uint8>(b)));
    return s;
  }
  void WriteArtwork(const std::string& name, test::Rgb colour) {
    // Written into AppDir, where the loading picture looks for artworks.
    test::WriteJpeg(dir_ / name, test::Artwork(640, 480, 480, colour, colour, colour));
  }
  test::TempDir dir_;
};

TEST_F(FadeTest, FadesReachTheirEndStateOnTheClock) {
  struct Case {
    bool toBlack;
    std::uint32_t step;
  };
  // The bound is 1 + 1000/step + 1. Step 40 allows 27 readings and step 250 allows 6. Step 1500
  // passes the whole second at its first shown step, so bound and minimum meet at exactly 2.
  for (const Case c : {Case{true, 40}, Case{false, 40}, Case{true, 250}, Case{false, 1500}}) {
    SCOPED_TRACE(testing::Message() << (c.toBlack ? "to black" : "from black") << ", step " << c.step);
    Surface picture = Picture(200, 100, 40);
    FillScreen(0, 255, 0);
    SteppingClock clock(c.step);
    Fade(Screen(), picture.get(), 1, c.toBlack, clock);
    // One reading to start, one per shown step: about a second of steps.
    EXPECT_LE(clock.readings, 1 + static_cast<int>(1000 / c.step) + 1);
    EXPECT_GE(clock.readings, 2);
    const SDL_Color end = ColourAt(Screen(), 100, 100);
    // To black must be exact. From black ends on the picture, within 8 for 16-bit rounding.
    if (c.toBlack)
      EXPECT_TRUE(Near(end, 0, 0, 0, 0));
    else
      EXPECT_TRUE(Near(end, 200, 100, 40, 8));
    // A fade that runs to its end must not set the quit flag.
    EXPECT_FALSE(Game.Quitter);
  }
}

TEST_F(FadeTest, FadeOfTheScreenItselfDarkensIt) {
  FillScreen(250, 250, 250);
  SteppingClock clock(100);
  // The picture and the screen are the same surface, so the fade reads what it is overwriting.
  Fade(Screen(), Screen(), 1, true, clock);
  EXPECT_TRUE(Near(ColourAt(Screen(), 5, 5), 0, 0, 0, 0));
}

TEST_F(FadeTest, ZeroSecondsStillEnds) {
  Surface picture = Picture(0, 0, 255);
  FillScreen(0, 0, 0);
  test::FakeClock frozen;  // a clock that never moves must not hold the fade
  // With zero seconds the fade must still finish on the picture itself, even though this clock
  // never moves. The cross-fade below only has to return.
  Fade(Screen(), picture.get(), 0, false, frozen);
  EXPECT_TRUE(Near(ColourAt(Screen(), 10, 10), 0, 0, 255, 8));
  CrossFade(Screen(), Screen(), picture.get(), 0, frozen);
}

TEST_F(FadeTest, CrossFadeEndsCloseToTheTarget) {
  Surface target = Picture(255, 255, 255);
  FillScreen(0, 0, 0);
  SteppingClock clock(50);
  // A 50 ms step over one second gives 20 shown steps, hence the bound of 22 readings.
  CrossFade(Screen(), Screen(), target.get(), 1, clock);
  const SDL_Color end = ColourAt(Screen(), 50, 50);
  // Only close to white is required, not exact.
  EXPECT_GT(end.r, 200);
  EXPECT_LE(clock.readings, 1 + 20 + 1);
}

TEST_F(FadeTest, ArtworkCropAtZoomOneAndTwo) {
  // A 640 x 480 artwork, upper 300 rows red, the rest blue, built in memory
  // so the pixels are exact.
  Surface art(SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0));
  SDL_Rect upper{0, 0, 640, 300}, lower{0, 300, 640, 180};
  SDL_FillRect(art.get(), &upper, 0xFF0000);
  SDL_FillRect(art.get(), &lower, 0x0000FF);
  const Uint32 red = GetPixel(art.get(), 0, 0), blue = GetPixel(art.get(), 0, 479);
  ASSERT_NE(red, blue);

  // Zoom 1: h = 640 * 320 / 480 = 426 rows stretched over 240; row 169 still
  // reads source row 299, row 170 source row 301.
  Surface one(BuildArtworkSurface(art.get(), 1, 0, 0, 0));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->w, 320);
  EXPECT_EQ(one->h, 240);
  // The result keeps the artwork's 24-bit depth.
  EXPECT_EQ(one->format->BitsPerPixel, 24);
  EXPECT_EQ(GetPixel(one.get(), 10, 169), red);
  EXPECT_EQ(GetPixel(one.get(), 10, 170), blue);

  // Zoom 2: h = 853, clamped to the whole 480 rows: row r reads row r.
  Surface two(BuildArtworkSurface(art.get(), 2, 0, 0, 0));
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->h, 480);
  EXPECT_EQ(GetPixel(two.get(), 10, 299), red);
  EXPECT_EQ(GetPixel(two.get(), 10, 300), blue);

  // With a screen larger than the game picture, the rest stays black.
  Surface framed(BuildArtworkSurface(art.get(), 1, 0, 16, 8));
  ASSERT_NE(framed, nullptr);
  EXPECT_EQ(framed->w, 352);
  EXPECT_EQ(framed->h, 256);
  EXPECT_EQ(GetPixel(framed.get(), 5, 100), 0u);
  EXPECT_EQ(GetPixel(framed.get(), 20, 3), 0u);
  EXPECT_EQ(GetPixel(framed.get(), 20, 10), red);
  EXPECT_EQ(GetPixel(framed.get(), 340, 100), 0u);

  // An 8-bit artwork keeps its palette.
  Surface indexed(SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 48, 8, 0, 0, 0, 0));
  SDL_Color green{0, 200, 0, 0};
  SDL_SetColors(indexed.get(), &green, 9, 1);
  SDL_FillRect(indexed.get(), nullptr, 9);
  Surface fromIndexed(BuildArtworkSurface(indexed.get(), 1, 0, 0, 0));
  ASSERT_NE(fromIndexed, nullptr);
  // The result stays 8 bits: index 9 and the palette entry it names are both carried over.
  EXPECT_EQ(fromIndexed->format->BitsPerPixel, 8);
  EXPECT_EQ(GetPixel(fromIndexed.get(), 100, 100), 9u);
  EXPECT_EQ(fromIndexed->format->palette->colors[9].g, 200);
}

TEST_F(FadeTest, LoadingPictureWithoutArtworkFadesToBlack) {
  FillScreen(255, 255, 0);
  SteppingClock clock(100);
  // An empty AppDir lists no artworks, so the screen only fades to black.
  AfficheArtwork(clock);
  EXPECT_TRUE(ArtworkList.empty());
  EXPECT_TRUE(Near(ColourAt(Screen(), 160, 120), 0, 0, 0, 0));
}

TEST_F(FadeTest, LoadingPicturePicksOneArtworkAtRandom) {
  // Only names that start with a capital A, end in .jpg and are numbered are listed, in number
  // order.
  WriteArtwork("Artworks1.jpg", {255, 0, 0});
  WriteArtwork("Artworks2.jpg", {0, 255, 0});
  WriteArtwork("Artworks3.jpg", {0, 0, 255});
  test::WriteFile(dir_ / "artworks4.jpg", "not one of them: lower case");
  test::WriteFile(dir_ / "Artworks5.png", "not one of them: not a .jpg");
  const int expected[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int pick : {1, 0, 2}) {
    FillScreen(0, 0, 0);
    SteppingClock clock(20);
    // The queued pick is what Random returns, so pick n must show the n-th listed artwork. The
    // tolerance of 20 covers JPEG and 16-bit rounding.
    clock.inner.QueueRandom(pick);
    AfficheArtwork(clock);
    ASSERT_EQ(ArtworkList, (std::vector<std::string>{"Artworks1.jpg", "Artworks2.jpg", "Artworks3.jpg"}));
    const auto& e = expected[pick];
    EXPECT_TRUE(Near(ColourAt(Screen(), 160, 120), e[0], e[1], e[2], 20))
        << "pick " << pick << ": " << int(ColourAt(Screen(), 160, 120).r) << ","
        << int(ColourAt(Screen(), 160, 120).g) << "," << int(ColourAt(Screen(), 160, 120).b);
  }

  // The list is kept: a new artwork is not seen until a listed one fails.
  WriteArtwork("Artworks0.jpg", {255, 255, 255});
  // Artworks0 now exists but is not in the kept list. Artworks2 is spoiled, so pick 1 selects it
  // and fails.
  test::WriteFile(dir_ / "Artworks2.jpg", "broken now");
  SteppingClock clock(100);
  clock.inner.QueueRandom(1);
  FillScreen(255, 255, 255);
  AfficheArtwork(clock);
  // The failure empties the list and leaves the screen black.
  EXPECT_TRUE(ArtworkList.empty()) << "emptied after a failed artwork";
  EXPECT_TRUE(Near(ColourAt(Screen(), 160, 120), 0, 0, 0, 0));
  SteppingClock again(100);
  again.inner.QueueRandom(0);
  AfficheArtwork(again);
  // The next call lists the folder again and finds all four; pick 0 is now Artworks0, which is
  // white.
  EXPECT_EQ(ArtworkList.size(), 4u);
  EXPECT_TRUE(Near(ColourAt(Screen(), 160, 120), 255, 255, 255, 20));
}

}  // namespace
}  // namespace qm
