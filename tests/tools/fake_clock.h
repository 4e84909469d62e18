// A clock for tests: ticks advance only when told (or by the delays asked
// for), random numbers come from a fixed seed or a queue of chosen values.
#pragma once

#include <cstdint>
#include <deque>
#include <random>

#include "shared/clock.h"

namespace qm::test {

class FakeClock final : public Clock {
 public:
  explicit FakeClock(std::uint32_t seed = 1) : rng_(seed) {}
  std::uint32_t Ticks() override { return now_; }
  void Delay(std::uint32_t ms) override {
    now_ += ms;
    delayed_ += ms;
  }
  int Random(int range) override {
    if (range <= 0) return 0;
    if (!queued_.empty()) {
      const int v = queued_.front();
      queued_.pop_front();
      return v % range;
    }
    return std::uniform_int_distribution<int>(0, range - 1)(rng_);
  }

  void Advance(std::uint32_t ms) { now_ += ms; }
  void QueueRandom(int value) { queued_.push_back(value); }
  std::uint64_t TotalDelayed() const { return delayed_; }

 private:
  std::uint32_t now_ = 0;
  std::uint64_t delayed_ = 0;
  std::deque<int> queued_;
  std::mt19937 rng_;
};

}  // namespace qm::test
