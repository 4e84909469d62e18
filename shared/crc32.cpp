#include "shared/crc32.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace qm {
namespace {

constexpr std::size_t kBlock = 65536;

// Fills as much of the block as the file still holds: a short count means
// the end of the file, whatever size the kernel hands out per call.
std::size_t ReadBlock(int fd, unsigned char* block, const std::string& path) {
  std::size_t got = 0;
  while (got < kBlock) {
    const ssize_t n = ::read(fd, block + got, kBlock - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error("cannot read " + path + " : " + std::strerror(errno));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

struct Fd {
  int Value;
  ~Fd() { ::close(Value); }
};

}  // namespace

std::uint32_t UpdateCrc32(std::uint32_t value, const void* data, std::size_t n) {
  // libdeflate's crc32 (zlib's convention) applies the start and final
  // inversions itself; undo them to keep this the bare table step. It folds
  // with carry-less multiplication where the processor has it, several
  // times faster than zlib's table walk.
  return libdeflate_crc32(value ^ 0xFFFFFFFFu, data, n) ^ 0xFFFFFFFFu;
}

std::uint32_t GetFileCrc32(const std::string& path) {
  // Plain descriptor reads straight into the block: no stdio buffer between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + path + " : " + std::strerror(errno));
  const Fd closer{fd};
  const auto block = std::make_unique_for_overwrite<unsigned char[]>(kBlock);
  std::uint32_t value = 0xFFFFFFFFu;
  for (;;) {
    const std::size_t got = ReadBlock(fd, block.get(), path);
    value = UpdateCrc32(value, block.get(), got);
    if (got < kBlock) break;
  }
  return value ^ 0xFFFFFFFFu;
}

}  // namespace qm
