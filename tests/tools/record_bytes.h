// Little-endian writers into a fixture record that already has its full
// size. Written out here rather than taken from the client, so the fixtures
// stay an independent account of the formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qm::test {

inline void Put16(std::string& rec, std::size_t at, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  rec[at] = static_cast<char>(u & 0xFF);
  rec[at + 1] = static_cast<char>(u >> 8);
}

inline void Put32(std::string& rec, std::size_t at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) rec[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

}  // namespace qm::test
