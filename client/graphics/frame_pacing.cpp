#include "client/graphics/frame_pacing.h"

#include "client/state/game_state.h"

namespace qm {

FramePacing Pacing;

std::uint32_t FrameWait(FramePacing& pacing, Clock& clock) {
  const std::uint32_t now = clock.Ticks();
  // A deadline is never more than 33 ms ahead; anything else is behind us
  // (also across the wrap of the 32-bit tick count, where a plain unsigned
  // compare would wait for weeks). 0 is no deadline yet.
  const std::uint32_t ahead = pacing.NextFrameTime - now;
  if (pacing.NextFrameTime != 0 && ahead != 0 && ahead <= 33) return ahead;
  pacing.NextFrameTime = now + 33 - pacing.FrameTime;
  return 0;
}

std::uint32_t FrameWait() { return FrameWait(Pacing, GameClock(Game)); }

}  // namespace qm
