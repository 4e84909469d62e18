// Frame pacing on a fake clock: the first frame sets the deadline, short
// frames run two per 33 ms, a long frame never waits, and the wrap of the
// tick count does not turn into a wait of weeks.
#include <gtest/gtest.h>

#include <vector>

#include "client/graphics/frame_pacing.h"
#include "tests/tools/fake_clock.h"

namespace qm {
namespace {

// Runs frames of `work` ms each: the frame's duration is measured, the wait
// asked for is delayed on the clock. Returns the waits.
std::vector<std::uint32_t> RunFrames(FramePacing& p, test::FakeClock& clock, const std::vector<std::uint32_t>& work) {
  std::vector<std::uint32_t> waits;
  for (std::uint32_t w : work) {
    const std::uint32_t start = clock.Ticks();
    clock.Advance(w);
    p.FrameTime = clock.Ticks() - start;
    const std::uint32_t wait = FrameWait(p, clock);
    waits.push_back(wait);
    clock.Delay(wait);
  }
  return waits;
}

TEST(FrameWait, StartUpSetsTheFirstDeadline) {
  test::FakeClock clock;
  clock.Advance(1000);
  FramePacing p;
  EXPECT_EQ(FrameWait(p, clock), 0u);
  EXPECT_EQ(p.NextFrameTime, 1033u);
}

TEST(FrameWait, WaitsTable) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> work;
    std::vector<std::uint32_t> waits;
  } cases[] = {
      // 5 ms frames: the first sets a deadline 33 ms after its start; the
      // second waits for it (33 - 5 - 5 = 23); the third finds it just
      // passed... two frames per 33 ms.
      {"short frames", {5, 5, 5, 5, 5, 5}, {0, 23, 0, 23, 0, 23}},
      // A frame longer than the period never waits and does not carry debt.
      {"long frames", {40, 40, 5, 5}, {0, 0, 0, 23}},
      // Exactly half the period: the second frame finds the deadline now.
      {"half period", {16, 17, 16, 17}, {0, 0, 0, 0}},
      {"mixed", {10, 3, 30, 1}, {0, 20, 0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::FakeClock clock;
    clock.Advance(500);
    FramePacing p;
    p.NextFrameTime = 0;
    EXPECT_EQ(RunFrames(p, clock, c.work), c.waits);
  }
}

TEST(FrameWait, DeadlineStaysWhileItIsAhead) {
  test::FakeClock clock;
  clock.Advance(100);
  FramePacing p;
  p.NextFrameTime = 120;
  EXPECT_EQ(FrameWait(p, clock), 20u);
  EXPECT_EQ(p.NextFrameTime, 120u);
  clock.Advance(19);
  EXPECT_EQ(FrameWait(p, clock), 1u);
  clock.Advance(1);
  EXPECT_EQ(FrameWait(p, clock), 0u);
  EXPECT_EQ(p.NextFrameTime, 120u + 33u);
}

TEST(FrameWait, TickWrapNeverWaitsLong) {
  test::FakeClock clock;
  clock.Advance(0xFFFFFFF0u);
  FramePacing p;
  p.FrameTime = 4;
  EXPECT_EQ(FrameWait(p, clock), 0u);  // deadline 0xFFFFFFF0 + 29 wraps to 13
  EXPECT_EQ(p.NextFrameTime, 13u);
  clock.Advance(0x10);  // the tick count wrapped to 0
  EXPECT_EQ(FrameWait(p, clock), 13u);
  clock.Advance(13);
  EXPECT_EQ(FrameWait(p, clock), 0u);
  // A deadline left far behind (a stale value) is treated as passed.
  p.NextFrameTime = clock.Ticks() + 100000;
  EXPECT_EQ(FrameWait(p, clock), 0u);
}

}  // namespace
}  // namespace qm
