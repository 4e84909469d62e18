/*
 * Reads and writes the launcher's file cache as fixed 112-byte records and computes the file ages
 * stored in them. Each record holds the name's length and the name passed through XorString. Then
 * come the age and the revision as big-endian 32-bit values. WriteFileStamps replaces the whole
 * file through ReplaceFileContent.
 */
#include "launcher/core/file_stamp_cache.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "launcher/core/file_replace.h"
#include "shared/file_key.h"

namespace qm::launcher {
namespace {

// Most significant byte first: 0x01020304 becomes 01 02 03 04, and -1 becomes FF FF FF FF, which
// GetBE32 turns back into -1.
void PutBE32(unsigned char* p, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

std::int32_t GetBE32(const unsigned char* p) {
  return static_cast<std::int32_t>((std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                                   (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]});
}

}  // namespace

std::string EncodeFileStamp(const TFileStamp& stamp) {
  unsigned char rec[kStampSize] = {};
  std::string name = stamp.Name;
  XorString(name);
  // The name is cut after XorString, so at most 100 bytes fill offsets 1 to 100, and offsets 101
  // to 103 stay zero.
  if (name.size() > kStampNameMax) name.resize(kStampNameMax);
  rec[0] = static_cast<unsigned char>(name.size());
  std::memcpy(rec + 1, name.data(), name.size());
  PutBE32(rec + 104, stamp.Age);
  PutBE32(rec + 108, stamp.Revision);
  return std::string(reinterpret_cast<const char*>(rec), kStampSize);
}

TFileStamp DecodeFileStamp(const unsigned char* rec) {
  TFileStamp stamp;
  const std::size_t len = rec[0] > kStampNameMax ? kStampNameMax : rec[0];
  stamp.Name.assign(reinterpret_cast<const char*>(rec + 1), len);
  XorString(stamp.Name);
  stamp.Age = GetBE32(rec + 104);
  stamp.Revision = GetBE32(rec + 108);
  return stamp;
}

std::optional<std::vector<TFileStamp>> ReadFileStamps(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream all;
  all << in.rdbuf();
  if (in.bad()) return std::nullopt;
  const std::string data = all.str();
  // A file of 224 bytes gives two records, while 225 bytes makes the whole cache count as absent.
  if (data.size() % kStampSize != 0) return std::nullopt;
  std::vector<TFileStamp> out;
  out.reserve(data.size() / kStampSize);
  for (std::size_t off = 0; off < data.size(); off += kStampSize) {
    const auto* rec = reinterpret_cast<const unsigned char*>(data.data() + off);
    if (rec[0] > kStampNameMax) return std::nullopt;
    out.push_back(DecodeFileStamp(rec));
  }
  return out;
}

void WriteFileStamps(const std::string& path, const std::vector<TFileStamp>& stamps) {
  std::string data;
  data.reserve(stamps.size() * kStampSize);
  for (const auto& s : stamps) data += EncodeFileStamp(s);
  ReplaceFileContent(path, data, 0644);
}

std::int32_t DosDateTime(std::time_t t) {
  std::tm tm{};
  if (!::localtime_r(&t, &tm)) return 0;
  const int year = tm.tm_year + 1900;
  if (year < 1980 || year > 2107) return 0;
  // Years since 1980 go in bits 25 to 31, the month in 21 to 24, the day in 16 to 20, the hour in
  // 11 to 15, the minute in 5 to 10 and the halved seconds in 0 to 4, so 59 seconds store 29.
  // Years from 2044 on set the top bit and give a negative value.
  const std::uint32_t v = (static_cast<std::uint32_t>(year - 1980) << 25) |
                          (static_cast<std::uint32_t>(tm.tm_mon + 1) << 21) |
                          (static_cast<std::uint32_t>(tm.tm_mday) << 16) |
                          (static_cast<std::uint32_t>(tm.tm_hour) << 11) |
                          (static_cast<std::uint32_t>(tm.tm_min) << 5) | static_cast<std::uint32_t>(tm.tm_sec / 2);
  return static_cast<std::int32_t>(v);
}

std::int32_t FileAge(const std::string& path) {
  struct stat st {};
  // stat follows links, unlike IsRegularFile.
  if (::stat(path.c_str(), &st) != 0) return -1;
  return DosDateTime(st.st_mtime);
}

}  // namespace qm::launcher
