// The file checksum against zlib's crc32 of the same bytes, at the sizes
// where the block reader could go wrong, and the running step split anywhere.
#include <gtest/gtest.h>
#include <zlib.h>

#include <stdexcept>
#include <string>

#include "shared/crc32.h"
#include "tests/tools/temp_dir.h"

namespace qm {
namespace {

std::string Bytes(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 2654435761u) >> 11);
  return s;
}

std::uint32_t Zlib(const std::string& s) {
  return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

TEST(Crc32, FileChecksumIsZlibsAtEveryBlockEdge) {
  test::TempDir dir;
  for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65536},
                              std::size_t{65537}, std::size_t{131072}, std::size_t{3 * 65536 + 7}}) {
    const std::string data = Bytes(n);
    test::WriteFile(dir / "f", data);
    EXPECT_EQ(GetFileCrc32(dir / "f"), Zlib(data)) << n << " bytes";
  }
}

TEST(Crc32, RunningValueSplitAnywhereGivesTheWholeChecksum) {
  const std::string data = Bytes(100000);
  for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{64},
                                std::size_t{65536}, std::size_t{99999}}) {
    std::uint32_t v = UpdateCrc32(0xFFFFFFFFu, data.data(), cut);
    v = UpdateCrc32(v, data.data() + cut, data.size() - cut);
    EXPECT_EQ(v ^ 0xFFFFFFFFu, Zlib(data)) << "cut at " << cut;
  }
}

TEST(Crc32, MissingFileOrFolderRaises) {
  test::TempDir dir;
  EXPECT_THROW(GetFileCrc32(dir / "absent"), std::runtime_error);
  // A folder opens but cannot be read.
  EXPECT_THROW(GetFileCrc32(dir.Path()), std::runtime_error);
}

}  // namespace
}  // namespace qm
