// The start-up's file inventory: the client's pictures and sounds compared
// with the server's copies through a file report, the downloads the server
// asks for, the news, and the cache that spares unchanged files next time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shared/connection.h"

namespace qm::launcher {

class LauncherView;

inline constexpr std::size_t kReportWhole = 32765;  // a report this long goes out whole
inline constexpr std::size_t kReportHead = 32764;   // else this much is searched for a cut

// One file the scans kept.
struct ScannedFile {
  std::string Name;        // local name in the client folder
  std::string ServerName;  // from its name side file, else the local name
};

// The name side file of a local name: up to and including its first "."
// followed by "nam" ("nam" for a name without ".").
std::string SideFileName(const std::string& localName);

// Regular files of `clientFolder` whose names begin with `prefix` and end
// with `suffix`, sorted by name.
std::vector<std::string> ScanFolder(const std::string& clientFolder, const std::string& prefix,
                                    const std::string& suffix);

// Takes the next chunk off the front of the report. A report longer than
// 32765 characters is cut after the last complete entry of its first 32764;
// the chunk then begins with "ck" and the rest with "log:". An entry too long
// to cut is dropped from the report and returned in `dropped`.
std::string NextReportChunk(std::string& report, std::string& dropped);

// `CheckFiles`: returns the news. Errors throw (the start-up reports them).
std::string CheckFiles(Connection& sock, LauncherView& view, const std::string& clientFolder,
                       std::int32_t revision);

}  // namespace qm::launcher
