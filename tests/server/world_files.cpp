/*
 * Maps item names sent by the peer onto files under the world folder's "files/". RelativePath
 * turns a backslash name into a slash path and refuses parts that could leave that folder, and
 * Read, Crc and ItemsIn all go through it. Read returns a regular file's bytes, Crc derives the
 * announced checksum from them, and ItemsIn lists one folder's files of one extension as item
 * names.
 */
#include "tests/server/world_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "shared/crc32.h"

namespace qm::test {

WorldFiles::WorldFiles(std::string worldDir) : root_(std::move(worldDir) + "files/") {}

std::optional<std::string> WorldFiles::RelativePath(std::string_view item) {
  // Names over 1024 characters are refused. Example: "Maps\Prairie.map" becomes
  // "Maps/Prairie.map", while "Maps\..\x" or a trailing backslash is refused.
  if (item.empty() || item.size() > 1024) return std::nullopt;
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const auto bar = item.find('\\', start);
    const std::string_view part = item.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    if (part.empty() || part == "." || part == "..") return std::nullopt;
    for (const char c : part)
      if (c == '/' || static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    if (!out.empty()) out += '/';
    out += part;
    if (bar == std::string_view::npos) return out;
    start = bar + 1;
  }
}

std::optional<std::string> WorldFiles::Read(std::string_view item) const {
  const auto rel = RelativePath(item);
  if (!rel) return std::nullopt;
  const std::string path = root_ + *rel;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::int32_t WorldFiles::Crc(std::string_view item) const {
  const auto bytes = Read(item);
  if (!bytes) return 0;
  // Starts from all ones and inverts the result, then the unsigned value is read as signed 32-bit.
  return static_cast<std::int32_t>(UpdateCrc32(0xFFFFFFFFu, bytes->data(), bytes->size()) ^ 0xFFFFFFFFu);
}

std::vector<std::string> WorldFiles::ItemsIn(const std::string& folder, const std::string& extension) const {
  std::vector<std::string> out;
  DIR* d = ::opendir((root_ + folder).c_str());
  if (!d) return out;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    // At least one character must precede the extension, so a file named just ".png" is skipped.
    if (name.size() <= extension.size() || name.compare(name.size() - extension.size(), extension.size(), extension))
      continue;
    const std::string item = folder + "\\" + name;
    struct stat st {};
    // The item uses a backslash and the disk path a slash; only names RelativePath accepts that
    // are regular files are listed.
    if (RelativePath(item) && ::stat((root_ + folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
      out.push_back(item);
  }
  ::closedir(d);
  // readdir gives no set order, hence the sort.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace qm::test
