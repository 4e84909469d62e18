// Raw integers outside the text frames are little-endian (the player-info
// status word is the one big-endian exception, read by its own caller).
#pragma once

#include <cstdint>
#include <cstring>

namespace qm {

inline std::int32_t SwapInt32(std::uint32_t v) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = __builtin_bswap32(v);
#endif
  return static_cast<std::int32_t>(v);
}

inline std::int16_t SwapInt16(std::uint16_t v) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = __builtin_bswap16(v);
#endif
  return static_cast<std::int16_t>(v);
}

// Reads from a byte buffer as it lies on the wire or in a file.
inline std::int32_t ReadLE32(const void* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return SwapInt32(v);
}

inline std::int16_t ReadLE16(const void* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return SwapInt16(v);
}

inline void WriteLE32(void* p, std::int32_t value) {
  std::uint32_t v = static_cast<std::uint32_t>(SwapInt32(static_cast<std::uint32_t>(value)));
  std::memcpy(p, &v, 4);
}

inline void WriteLE16(void* p, std::int16_t value) {
  std::uint16_t v = static_cast<std::uint16_t>(SwapInt16(static_cast<std::uint16_t>(value)));
  std::memcpy(p, &v, 2);
}

}  // namespace qm
