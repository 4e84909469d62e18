/*
 * Maps file names to their on-disk form and checks names from outside: a 256-entry table replaces
 * single bytes, only the last path component is rewritten, and GetFileSize stats the rewritten
 * path.
 */
#include "shared/file_names.h"

#include <sys/stat.h>

#include <array>
#include <stdexcept>
#include <string>

namespace qm {
namespace {

// Indexed by byte: the replacement letter, or 0 to keep the byte.
constexpr std::array<char, 256> MakeAccentTable() {
  std::array<char, 256> t{};
  t[0xE9] = 'e'; t[0xE8] = 'e'; t[0xEA] = 'e'; t[0xEB] = 'e';
  t[0xE7] = 'c'; t[0xC4] = 'A';
  t[0xE0] = 'a'; t[0xE2] = 'a'; t[0xE4] = 'a';
  t[0xEE] = 'i'; t[0xEF] = 'i';
  t[0xF9] = 'u'; t[0xFC] = 'u'; t[0xFB] = 'u';
  t[0xF4] = 'o'; t[0xF6] = 'o';
  return t;
}
constexpr auto kAccents = MakeAccentTable();

}  // namespace

std::string EnleveAccents(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Read as unsigned char so bytes above 0x7F index 128..255 rather than a negative position.
    const char r = kAccents[static_cast<unsigned char>(c)];
    if (r) c = r;
  }
  return out;
}

std::string UpperAlnum(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c >= '0' && c <= '9') out += c;
    else if (c >= 'A' && c <= 'Z') out += c;
    else if (c >= 'a' && c <= 'z') out += static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool SafeLocalName(std::string_view name) {
  if (name.empty() || name.size() > 255) return false;
  if (name == "." || name == "..") return false;
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    // Compared as unsigned, so only bytes 0x00..0x1F and 0x7F are refused as control characters;
    // bytes above 0x7F pass.
    if (c == '/' || b < 0x20 || b == 0x7F) return false;
  }
  return true;
}

std::string AccentFreePath(std::string_view path) {
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return EnleveAccents(path);
  // Keeps everything through the last '/', so "dir/x.txt" gives "dir/" plus the converted "x.txt".
  return std::string(path.substr(0, slash + 1)) + EnleveAccents(path.substr(slash + 1));
}

std::int64_t GetFileSize(std::string_view path) {
  const std::string p = AccentFreePath(path);
  struct stat st {};
  // A folder or other non-regular file is refused like a missing one.
  if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) throw std::runtime_error("cannot open " + p);
  return static_cast<std::int64_t>(st.st_size);
}

}  // namespace qm
