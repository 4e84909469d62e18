// Built into every test program: SDL's dummy video and audio drivers unless
// the caller chose others, so the tests (and the programs they start) run
// headless wherever ctest is called from.
#include <cstdlib>

namespace {

const bool kDummyDrivers = [] {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

}  // namespace
