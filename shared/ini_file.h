// client.ini: "name=value" lines shared by both programs. Each program sets
// only its own keys and keeps every other line where it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class IniFile {
 public:
  // False when the file is missing, not a regular file, or unreadable. CRLF
  // and LF are accepted.
  bool Load(const std::string& path);
  // The text after the first "=" of the first line whose name is `key`.
  std::optional<std::string> Get(std::string_view key) const;
  // Replaces the value of the key's first line, or appends "key=value".
  void Set(std::string_view key, std::string_view value);
  // Rewrites the whole file through a temporary file and a rename.
  bool Save(const std::string& path) const;

  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
  bool crlf_ = false;  // written back with the line break it was read with
};

// A decimal whole number in the 32-bit range (optional sign, surrounding blanks).
std::optional<int> ParseDecimal(std::string_view text);

}  // namespace qm
