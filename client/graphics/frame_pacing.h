// Frame pacing: a 33 ms deadline. A frame that finds the deadline ahead waits
// until it and leaves it; a frame that finds it passed does not wait and sets
// the next one 33 ms after its own start, so short frames run two per 33 ms.
#pragma once

#include <cstdint>

#include "shared/clock.h"

namespace qm {

struct FramePacing {
  std::uint32_t NextFrameTime = 0;  // the deadline, in ticks; 0 at start-up
  std::uint32_t FrameTime = 0;      // the duration of the frame just shown, ms
};

extern FramePacing Pacing;

// Milliseconds to wait after showing a frame.
std::uint32_t FrameWait(FramePacing& pacing, Clock& clock);
std::uint32_t FrameWait();

}  // namespace qm
