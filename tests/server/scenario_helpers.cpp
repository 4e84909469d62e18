/*
 * Answers the file requests of scripted scenarios from a map of item name to bytes, and reads
 * requests so that a closed connection ends a script quietly.
 */
#include "tests/server/scenario_helpers.h"

#include <zlib.h>

#include "shared/byte_order.h"
#include "tests/tools/chunk_stream.h"

namespace qm::test {
namespace {

std::uint32_t Crc(const std::string& bytes) {
  // Seeded with zlib's own initial value, so the result is the standard CRC-32 of the whole
  // string.
  return static_cast<std::uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

}  // namespace

bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

std::uint8_t LowerAscii(char c) {
  const auto b = static_cast<std::uint8_t>(c);
  // Only A to Z move (e.g. 'A' becomes 'a'); every other byte, including those above 127, passes
  // unchanged.
  return (b >= 'A' && b <= 'Z') ? static_cast<std::uint8_t>(b + 32) : b;
}

std::vector<std::string> ItemsOf(const std::string& list) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  for (auto bar = list.find('|'); bar != std::string::npos; bar = list.find('|', pos)) {
    out.push_back(list.substr(pos, bar - pos));
    pos = bar + 1;
  }
  return out;
}

std::string ChecksumAnswer(const std::map<std::string, std::string>& files, const std::string& list) {
  std::string crcs;
  for (const std::string& item : ItemsOf(list)) {
    const auto f = files.find(item);
    char b[4];
    // Four bytes per listed item, in list order, so the answer is 4 × the item count bytes long.
    WriteLE32(b, static_cast<std::int32_t>(f == files.end() ? 0u : Crc(f->second)));
    crcs.append(b, 4);
  }
  return crcs;
}

std::string DownloadAnswer(const std::map<std::string, std::string>& files, const std::string& item) {
  const auto f = files.find(item);
  return ChunkStream(f == files.end() ? std::string() : f->second);
}

bool NextRequest(Session& s, std::string& msg) {
  try {
    msg = s.Next();
    return true;
  } catch (const ScriptFailure&) {
    // A failed read counts as the client closing only when the connection reports itself broken.
    if (s.Conn().Broken()) return false;
    throw;
  }
}

}  // namespace qm::test
