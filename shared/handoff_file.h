// The hand-off file "SDL_Extract.dll": five 51-byte records (length byte and
// 50 characters, each text in key form) written by the launcher right before
// it starts the client, read once and deleted by the client.
#pragma once

#include <array>
#include <ctime>
#include <optional>
#include <string>

namespace qm {

inline constexpr const char* kHandOffFileName = "SDL_Extract.dll";
inline constexpr int kHandOffRecordSize = 51;
inline constexpr int kHandOffRecords = 5;
inline constexpr std::time_t kHandOffMaxAgeSeconds = 60;

// The five plain texts: account, password, mode marker, screen width, height.
using HandOffRecords = std::array<std::string, kHandOffRecords>;

// The mode marker the launcher writes: the key's own first 50 characters,
// whose key form is 50 zero bytes (plain-data mode off).
std::string LauncherModeMarker();

// Writes the file with mode 0600: an old file is removed first and the new
// one created exclusively, never through a link. Texts are cut to 50.
bool WriteHandOffFile(const std::string& path, const HandOffRecords& plain);

// What the client takes from the file.
struct LaunchInfo {
  std::string PlayerName;
  std::string Password;
  bool PlainDataMode = false;
  int DecalageX = -1;
  int DecalageY = -1;
};

// Reads, checks and deletes the file. Nothing when it is missing, short,
// unreadable, older than a minute at `now` (then it is deleted as well), or
// cannot be deleted.
std::optional<LaunchInfo> LitFichierLancement(const std::string& path, std::time_t now);

}  // namespace qm
