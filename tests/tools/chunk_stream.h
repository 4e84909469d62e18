// The answer to a "do:": the file in chunks of 6,056 bytes, each after its
// little-endian length, a last shorter (maybe empty) chunk, and the trailing
// zero integer when any chunk carried bytes. Header-only, so the benchmarks
// build it without the test libraries.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "shared/byte_order.h"

namespace qm::test {

inline std::string ChunkStream(const std::string& content) {
  constexpr std::size_t kChunk = 6056;
  std::string out;
  std::size_t pos = 0;
  bool any = false;
  for (;;) {
    const std::size_t n = std::min(kChunk, content.size() - pos);
    char len[4];
    WriteLE32(len, static_cast<std::int32_t>(n));
    out.append(len, 4);
    out.append(content, pos, n);
    pos += n;
    any = any || n > 0;
    if (n < kChunk) break;
  }
  if (any) out.append(4, '\0');
  return out;
}

}  // namespace qm::test
