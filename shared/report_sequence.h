// The change report "17:" keeps its own rolling sequence value (two
// counters) and its own one-byte key, apart from the other message tokens.
// The client and the test servers step them here, with the constants of the
// key file, so the two sides agree.
#pragma once

#include <cstdint>

#include "qm_keys.h"

namespace qm {

struct ReportSequence {
  std::uint32_t A = keys::ReportCounterAStart;
  std::uint32_t B = keys::ReportCounterBStart;

  // The value the next report carries (32-bit arithmetic, wrapping).
  std::uint32_t Value() const { return A * keys::ReportMul + B; }
  void Advance() {
    A += keys::ReportCounterAStep;
    B += keys::ReportCounterBStep;
  }
};

// The key of the byte transform: the fixed key once the player stands on a
// map (NameMap set), else the previous key plus one.
struct ReportKey {
  std::uint8_t CleRapport = keys::ReportKeyStart;

  std::uint8_t Next(bool onMap) {
    CleRapport = onMap ? keys::ReportFixedKey : static_cast<std::uint8_t>(CleRapport + 1);
    return CleRapport;
  }
};

}  // namespace qm
