// The launcher's cache "SDL_Base.dll": one 112-byte record per file it saw,
// so unchanged files are not read again at the next start.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace qm::launcher {

inline constexpr const char* kCacheName = "SDL_Base.dll";
inline constexpr std::size_t kStampSize = 112;
inline constexpr std::size_t kStampNameMax = 100;

struct TFileStamp {
  std::string Name;        // the plain local file name (at most 100 characters)
  std::int32_t Age = -1;   // packed MS-DOS date and time, -1 when unknown
  std::int32_t Revision = 0;
};

// The records of the file in order. Nothing when the file is missing,
// unreadable or damaged (a size that is not a whole number of records, a
// name length over 100): such a cache counts as absent.
std::optional<std::vector<TFileStamp>> ReadFileStamps(const std::string& path);

// Rewrites the file with these records through a temporary file and a
// rename. Throws std::runtime_error when it cannot.
void WriteFileStamps(const std::string& path, const std::vector<TFileStamp>& stamps);

// One record as it lies in the file, and back.
std::string EncodeFileStamp(const TFileStamp& stamp);
TFileStamp DecodeFileStamp(const unsigned char* record);

// The packed MS-DOS date and time of a moment in local time (0 outside the
// years 1980 to 2107).
std::int32_t DosDateTime(std::time_t t);
// The file's modification time packed, -1 when its status cannot be read.
std::int32_t FileAge(const std::string& path);

}  // namespace qm::launcher
