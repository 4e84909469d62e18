/*
 * Keeps a settings file as its lines in order, so Get and Set touch only the named key and Save
 * writes every other line back unchanged, in one break style, through a temporary file renamed
 * over the original.
 */
#include "shared/ini_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace qm {

bool IniFile::Load(const std::string& path) {
  // A folder opens like a file but reads nothing: it is no settings file.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  if (in.bad()) return false;
  const std::string text = all.str();
  // Cleared only after the whole file was read, so a failed Load keeps the lines from before.
  lines_.clear();
  crlf_ = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      // One carriage return anywhere makes Save write CRLF after every line.
      crlf_ = true;
    }
    lines_.push_back(std::move(line));
    // A text ending in a line feed adds no empty last line, since start then equals the size.
    start = end + 1;
  }
  return true;
}

std::optional<std::string> IniFile::Get(std::string_view key) const {
  for (const auto& line : lines_) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    // Names compare byte for byte, including case and any blanks before the '='.
    if (std::string_view(line).substr(0, eq) == key) return line.substr(eq + 1);
  }
  return std::nullopt;
}

void IniFile::Set(std::string_view key, std::string_view value) {
  for (auto& line : lines_) {
    const auto eq = line.find('=');
    if (eq != std::string::npos && std::string_view(line).substr(0, eq) == key) {
      line = std::string(key) + "=" + std::string(value);
      return;
    }
  }
  lines_.push_back(std::string(key) + "=" + std::string(value));
}

bool IniFile::Save(const std::string& path) const {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (const auto& line : lines_) out << line << (crlf_ ? "\r\n" : "\n");
    out.flush();
    if (!out) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  // The rename replaces the file in one step, so a failed write leaves the old file as it was.
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

std::optional<int> ParseDecimal(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // A '+' followed by '-' is refused; from_chars itself accepts a leading '-' but not '+', which
    // is why the '+' is stripped here.
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  int value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters or a value outside int fail, so "12x" and "3000000000" give nothing.
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace qm
