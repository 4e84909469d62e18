/*
 * Backs the Clock interface with SDL's tick counter and delay, and a Mersenne Twister seeded once
 * from std::random_device; SystemClock hands out one function-local instance.
 */
#include "shared/clock.h"

#include <SDL.h>

#include <random>

namespace qm {
namespace {

class RealClock final : public Clock {
 public:
  RealClock() : rng_(std::random_device{}()) {}
  std::uint32_t Ticks() override { return SDL_GetTicks(); }
  void Delay(std::uint32_t ms) override { SDL_Delay(ms); }
  int Random(int range) override {
    if (range <= 0) return 0;
    return std::uniform_int_distribution<int>(0, range - 1)(rng_);
  }

 private:
  std::mt19937 rng_;
};

}  // namespace

Clock& SystemClock() {
  static RealClock clock;
  return clock;
}

}  // namespace qm
