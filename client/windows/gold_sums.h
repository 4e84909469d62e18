// Gold sums of the shop and chest windows: the amounts come from the server
// (64-bit), so a sum stops at the ends of the range instead of wrapping.
#pragma once

#include <cstdint>
#include <limits>

namespace qm {

inline std::int64_t AddGold(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

inline std::int64_t SubtractGold(std::int64_t a, std::int64_t b) {
  std::int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace qm
