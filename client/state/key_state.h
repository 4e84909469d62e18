// Reading and writing the client's own key-state array. Key codes come from
// client.ini: a code outside the array is never held and never written.
#pragma once

#include <cstdint>

#include "client/state/game_state.h"

namespace qm {

// Whether the key is held (1) in the array; false for a code outside it.
inline bool KeyHeld(const GameState& g, int code) {
  return code >= 0 && code < static_cast<int>(g.KeyState.size()) &&
         g.KeyState[static_cast<std::size_t>(code)] != 0;
}

// Writes 1 (pressed) or 0 (released); nothing for a code outside the array.
inline void SetKey(GameState& g, int code, std::uint8_t value) {
  if (code >= 0 && code < static_cast<int>(g.KeyState.size())) g.KeyState[static_cast<std::size_t>(code)] = value;
}

}  // namespace qm
