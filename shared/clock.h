// Ticks, delays and random numbers come through this one interface so that
// timed behaviour can be tested fast and repeatably.
#pragma once

#include <cstdint>

namespace qm {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start.
  virtual std::uint32_t Ticks() = 0;
  virtual void Delay(std::uint32_t ms) = 0;
  // A whole number in 0..range-1 (0 when range <= 0).
  virtual int Random(int range) = 0;
};

// The real clock: SDL ticks and delays, a random source seeded once.
Clock& SystemClock();

}  // namespace qm
