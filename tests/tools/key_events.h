// A key press as SDL hands it to the client: the key and, for a typed
// character, its code.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace qm::test {

inline SDL_Event Key(int sym, std::uint16_t unicode = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = static_cast<SDLKey>(sym);
  e.key.keysym.unicode = unicode;
  return e;
}

}  // namespace qm::test
