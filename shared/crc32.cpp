#include "shared/crc32.h"

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace qm {

std::uint32_t UpdateCrc32(std::uint32_t value, const void* data, std::size_t n) {
  // zlib's crc32 applies the start and final inversions itself; undo them to
  // keep this the bare table step.
  const auto* p = static_cast<const Bytef*>(data);
  uLong crc = value ^ 0xFFFFFFFFu;
  while (n > 0) {
    const uInt chunk = n > 0x40000000u ? 0x40000000u : static_cast<uInt>(n);
    crc = crc32(crc, p, chunk);
    p += chunk;
    n -= chunk;
  }
  return static_cast<std::uint32_t>(crc) ^ 0xFFFFFFFFu;
}

std::uint32_t GetFileCrc32(const std::string& path) {
  constexpr std::size_t kBlock = 65536;
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) throw std::runtime_error("cannot open " + path);
  auto block = std::make_unique<unsigned char[]>(kBlock);
  std::uint32_t value = 0xFFFFFFFFu;
  for (;;) {
    const std::size_t got = std::fread(block.get(), 1, kBlock, f.get());
    value = UpdateCrc32(value, block.get(), got);
    if (got < kBlock) {
      if (std::ferror(f.get())) throw std::runtime_error("cannot read " + path);
      break;
    }
  }
  return value ^ 0xFFFFFFFFu;
}

}  // namespace qm
