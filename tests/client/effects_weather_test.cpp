// Snow flakes and rain drops: where they start, how the player's steps are
// made up for at zoom 1 and 2, when they end; and the weather pictures,
// loaded, reloaded and missing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "client/graphics/pixels.h"
#include "client/graphics/weather.h"
#include "tests/client/effects_test_support.h"

namespace qm::test {
namespace {

using EffectsWeatherTest = EffectsTest;

// Each flake here is built with no engine and released by hand; the expected depth and width grow
// with the zoom, 390 and 5 at zoom 1, 780 and 10 at zoom 2.
TEST_F(EffectsWeatherTest, SnowStartsOnTheTopOrASideEdge) {
  for (int z : {1, 2}) {
    UseZoom(z);
    // Random(3) > 0: the top edge at Random(320Z).
    clock.QueueRandom(2);
    clock.QueueRandom(123);
    auto* top = new TNeige();
    EXPECT_EQ(top->X, 123);
    EXPECT_EQ(top->Y, 0);
    EXPECT_EQ(top->Z, 390 * z);
    EXPECT_EQ(top->ID, kSpriteEffect);
    EXPECT_EQ(top->W, 5 * z);
    top->Release();
    // Random(3) = 0: the right edge when Random(2) > 0, else the left; Y at Random(220Z).
    clock.QueueRandom(0);
    clock.QueueRandom(1);
    clock.QueueRandom(77);
    auto* right = new TNeige();
    EXPECT_EQ(right->X, 320 * z);
    EXPECT_EQ(right->Y, 77);
    right->Release();
    clock.QueueRandom(0);
    clock.QueueRandom(0);
    clock.QueueRandom(50);
    auto* left = new TNeige();
    EXPECT_EQ(left->X, 0);
    EXPECT_EQ(left->Y, 50);
    left->Release();
  }
}

// Only at zoom 1 from SetUp: a first random of 1 puts the drop on the top edge with X from the
// second value, 0 puts it at X 320 with Y from the second value.
TEST_F(EffectsWeatherTest, RainStartsOnTheTopOrTheRightEdge) {
  clock.QueueRandom(1);
  clock.QueueRandom(200);
  auto* top = new TPluie();
  EXPECT_EQ(top->X, 200);
  EXPECT_EQ(top->Y, 0);
  top->Release();
  clock.QueueRandom(0);
  clock.QueueRandom(99);
  auto* side = new TPluie();
  EXPECT_EQ(side->X, 320);
  EXPECT_EQ(side->Y, 99);
  side->Release();
}

TEST_F(EffectsWeatherTest, SnowMakesUpForThePlayersStepAtZoomOneAndTwo) {
  // (zoom, DirectionPas) -> shift of one fall, beyond the random drift.
  struct Case {
    // dx is taken away from X and dy added to Y on the move that falls.
    int z, dir, dx, dy;
  } cases[] = {{1, 0, 0, 0}, {1, 1, 0, 2},  {1, 2, 1, 0}, {1, 3, 0, 0},  {1, 4, -1, 0},
               {2, 0, 0, 0}, {2, 1, 0, 4},  {2, 2, 1, 0}, {2, 3, 0, -1}, {2, 4, -4, 0},
               {3, 1, 0, 6}, {3, 4, -6, 0}, {3, 3, 0, -1}};
  // The zoom 3 rows pin values beyond the two zooms the test is named for.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.z << " DirectionPas " << c.dir);
    UseZoom(c.z);
    World.DirectionPas = c.dir;
    clock.QueueRandom(1);
    clock.QueueRandom(100);
    auto* flake = new TNeige();
    engine->AddSprite(flake);
    // The first move only counts; the second falls, with Random(4) = 2 (no drift).
    engine->Move();
    // After the counting move the flake has not moved at all, only Derive went from 0 to 1.
    EXPECT_EQ(flake->X, 100);
    EXPECT_EQ(flake->Y, 0);
    EXPECT_EQ(flake->Derive, 1);
    clock.QueueRandom(2);
    engine->Move();
    // Zoom 2 walking left (dir 4, dx -4): X goes from 100 to 104 and Y from 0 to 2.
    EXPECT_EQ(flake->X, 100 - c.dx);
    EXPECT_EQ(flake->Y, c.z + c.dy);
    EXPECT_EQ(flake->Derive, 0);
  }
}

// Two flakes get the same queued drifts, so the difference in X isolates the step shift alone.
TEST_F(EffectsWeatherTest, SnowOnZoomTwoWalkingLeftDriftsFourPixelsFurtherRight) {
  UseZoom(2);
  int still = 0, walking = 0;
  for (int dir : {0, 4}) {
    World.DirectionPas = dir;
    clock.QueueRandom(1);
    clock.QueueRandom(100);
    auto* flake = new TNeige();
    engine->AddSprite(flake);
    // The same drift both times: Random(4) is asked on every second move.
    for (int i = 0; i < 10; ++i) {
      // Odd moves queue 1, 3, 1, 3, 1 as the drifts, once for each fall.
      if (i % 2 == 1) clock.QueueRandom(i % 4);
      engine->Move();
    }
    (dir == 0 ? still : walking) = flake->X;
    // Clear so the second flake runs alone on a fresh engine.
    engine->Clear();
  }
  // Five falls in ten moves.
  EXPECT_EQ(walking - still, 5 * 4);
}

// A drop moves on every move, Z left and Z down before the step shift: zoom 2 walking with dir 2
// gives X 100 - 2 - 2 = 96 and Y 2.
TEST_F(EffectsWeatherTest, RainMakesUpForThePlayersStepAtZoomOneAndTwo) {
  struct Case {
    int z, dir, dx, dy;
  } cases[] = {{1, 0, 0, 0}, {1, 1, 0, 1}, {1, 2, 1, 0}, {1, 3, 0, 0}, {1, 4, 0, 0},
               {2, 0, 0, 0}, {2, 1, 0, 2}, {2, 2, 2, 0}, {2, 3, 0, -1}, {2, 4, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.z << " DirectionPas " << c.dir);
    UseZoom(c.z);
    World.DirectionPas = c.dir;
    clock.QueueRandom(1);
    clock.QueueRandom(100);
    auto* drop = new TPluie();
    engine->AddSprite(drop);
    engine->Move();
    EXPECT_EQ(drop->X, 100 - c.z - c.dx);
    EXPECT_EQ(drop->Y, c.z + c.dy);
  }
}

TEST_F(EffectsWeatherTest, FlakesAndDropsEndPast320UnitsDown) {
  for (int z : {1, 2}) {
    UseZoom(z);
    clock.QueueRandom(0);
    clock.QueueRandom(200);
    auto* drop = new TPluie();
    engine->AddSprite(drop);
    SpriteRef<TPluie> dropRef(drop);
    // 318Z is two moves of Z short of the 320Z limit.
    drop->Y = 318 * z;
    engine->Move();  // 319Z: still there
    ASSERT_TRUE(dropRef);
    EXPECT_FALSE(drop->IsDead);
    engine->Move();  // 320Z: dead
    EXPECT_TRUE(drop->IsDead);
    // The drop is dead after the second move but only leaves the engine on this third one, which
    // is when the reference turns false.
    engine->Move();
    EXPECT_FALSE(dropRef);

    clock.QueueRandom(1);
    clock.QueueRandom(10);
    auto* flake = new TNeige();
    engine->AddSprite(flake);
    flake->Y = 239 * z;  // below the picture but above 320 units: still alive
    for (int i = 0; i < 4; ++i) engine->Move();
    EXPECT_FALSE(flake->IsDead);
    // After four moves Derive is back at 0, so this move only counts; the flake still dies, so the
    // 320Z check does not wait for a fall.
    flake->Y = 320 * z;
    engine->Move();
    EXPECT_TRUE(flake->IsDead);
    engine->Clear();
  }
}

TEST_F(EffectsWeatherTest, PicturesLoadWithTheirKeysAndTheFogTiledThreeByThree) {
  LoadWeatherImages();
  ASSERT_NE(RainSurface, nullptr);
  ASSERT_NE(SnowSurface, nullptr);
  ASSERT_NE(View.FogSurface, nullptr);
  EXPECT_TRUE(RainSurface->flags & SDL_SRCCOLORKEY);
  EXPECT_EQ(RainSurface->format->colorkey, 0u);
  EXPECT_TRUE(SnowSurface->flags & SDL_SRCCOLORKEY);

  const IndexedPicture fog = FogPicture();
  SDL_Surface* f = View.FogSurface;
  // The fog is the picture repeated three times each way; three sample points per tile are
  // compared with the source.
  ASSERT_EQ(f->w, 3 * fog.w);
  ASSERT_EQ(f->h, 3 * fog.h);
  EXPECT_EQ(f->format->BitsPerPixel, 8);
  EXPECT_TRUE(f->flags & SDL_SRCCOLORKEY);
  EXPECT_TRUE(f->flags & SDL_SRCALPHA);
  // The fog carries both a colour key and an alpha of 200, so it is drawn see-through.
  EXPECT_EQ(f->format->alpha, 200);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (auto [x, y] : {std::pair{0, 0}, std::pair{fog.w - 1, fog.h - 1}, std::pair{fog.w / 2, fog.h / 3}})
        ASSERT_EQ(GetPixel(f, i * fog.w + x, j * fog.h + y), fog.At(x, y)) << i << "," << j;

  // A second load replaces the pictures (the old ones are freed: a leak
  // or a double free shows under the sanitizers).
  LoadWeatherImages();
  EXPECT_NE(RainSurface, nullptr);
  EXPECT_NE(View.FogSurface, nullptr);
}

TEST_F(EffectsWeatherTest, AFailedReloadLeavesNoPicture) {
  LoadWeatherImages();
  ASSERT_NE(RainSurface, nullptr);
  // One picture missing, one corrupt, one missing: every pointer must end null, with no stale
  // picture left from the first load.
  std::remove((dir / "Chipset\\pluie.png").c_str());
  WriteFile(dir / "Chipset\\neige.png", "not a picture");
  std::remove((dir / "Chipset\\brouillard.png").c_str());
  LoadWeatherImages();
  EXPECT_EQ(RainSurface, nullptr);
  EXPECT_EQ(SnowSurface, nullptr);
  EXPECT_EQ(View.FogSurface, nullptr);

  // Drops and flakes then draw nothing.
  SDL_FillRect(screen, nullptr, 0x1234);
  clock.QueueRandom(1);
  clock.QueueRandom(10);
  auto* drop = new TPluie();
  engine->AddSprite(drop);
  clock.QueueRandom(1);
  clock.QueueRandom(10);
  auto* flake = new TNeige();
  engine->AddSprite(flake);
  Frame();
  // Both sprites start at X 10, Y 0, so this top-left band is where they would have drawn.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(GetPixel(screen, x, y), 0x1234u);
}

TEST_F(EffectsWeatherTest, DropsDrawTheirPictureWhereTheyStand) {
  LoadWeatherImages();
  SDL_FillRect(screen, nullptr, 0);
  // The vertical screen offset is added to the drop's Y of 0, giving a drawn rect at y 3.
  Game.DecalageY = 3;
  clock.QueueRandom(1);
  clock.QueueRandom(40);
  auto* drop = new TPluie();
  engine->AddSprite(drop);
  drop->Draw();
  EXPECT_EQ(drop->PrevRect.x, 40);
  EXPECT_EQ(drop->PrevRect.y, 3);
  EXPECT_EQ(drop->PrevRect.w, RainSurface->w);
  // Only asks for one non-black pixel in the drawn rect, not a pixel-exact copy.
  bool drawn = false;
  for (int y = 3; y < 3 + RainSurface->h; ++y)
    for (int x = 40; x < 40 + RainSurface->w; ++x) drawn = drawn || GetPixel(screen, x, y) != 0;
  EXPECT_TRUE(drawn);
}

}  // namespace
}  // namespace qm::test
