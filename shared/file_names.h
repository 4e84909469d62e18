// File names: the accent replacement applied before the disk is touched, the
// check of every name that comes from outside, and small helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

// The sixteen fixed replacements of accented Latin-1 letters.
std::string EnleveAccents(std::string_view text);
// Only ASCII letters and digits, upper-cased.
std::string UpperAlnum(std::string_view text);

// The one check of a file name from outside (server, data tables, map files,
// scripts, the chat line): a single name inside the client folder. Refuses the
// empty name, "." and "..", any "/", NUL and control characters, and names over
// 255 bytes. A backslash is an ordinary character.
bool SafeLocalName(std::string_view name);

// `EnleveAccents` applied to the last path component only, never to the folder.
std::string AccentFreePath(std::string_view path);

// Size in bytes of the file (after the accent replacement of its own name);
// throws std::runtime_error when it cannot be opened.
std::int64_t GetFileSize(std::string_view path);

}  // namespace qm
