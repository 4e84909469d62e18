#include "launcher/core/file_inventory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <unordered_map>

#include "launcher/core/file_download.h"
#include "launcher/core/file_stamp_cache.h"
#include "launcher/core/launcher_texts.h"
#include "launcher/core/launcher_view.h"
#include "shared/crc32.h"
#include "shared/ascii_case.h"
#include "shared/file_names.h"

namespace qm::launcher {
namespace {

// The server's name of the file from its side file: nothing when there is no
// side file or it is empty (it then counts as absent).
std::optional<std::string> ReadSideName(const std::string& sidePath) {
  if (!PathExists(sidePath)) return std::nullopt;
  std::ifstream in(sidePath, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + sidePath);
  std::string line;
  std::getline(in, line);
  if (in.bad()) throw std::runtime_error("cannot read " + sidePath);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) return std::nullopt;
  return line;
}

}  // namespace

std::string SideFileName(const std::string& localName) {
  const auto dot = localName.find('.');
  if (dot == std::string::npos) return "nam";
  return localName.substr(0, dot + 1) + "nam";
}

std::vector<std::string> ScanFolder(const std::string& clientFolder, const std::string& prefix,
                                    const std::string& suffix) {
  std::vector<std::string> out;
  DIR* dir = ::opendir(clientFolder.empty() ? "." : clientFolder.c_str());
  if (!dir) return out;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.size() < prefix.size() + suffix.size()) continue;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    if (!IsRegularFile(clientFolder + name)) continue;
    out.push_back(name);
  }
  ::closedir(dir);
  std::sort(out.begin(), out.end());
  return out;
}

std::string NextReportChunk(std::string& report, std::string& dropped) {
  dropped.clear();
  for (;;) {
    if (report.size() <= kReportWhole) {
      std::string chunk = std::move(report);
      report.clear();
      return chunk;
    }
    const auto bar = report.rfind('|', kReportHead - 1);
    if (bar != std::string::npos && bar >= 4) {
      std::string chunk = "ck" + report.substr(0, bar + 1);
      report = "log:" + report.substr(bar + 1);
      return chunk;
    }
    // No cut point: the first entry alone is longer than a chunk. It cannot
    // be sent, so it leaves the report; every pass shortens the report.
    const auto end = report.find('|', 4);
    dropped = report.substr(4, end == std::string::npos ? std::string::npos : end + 1 - 4);
    report = end == std::string::npos ? std::string("log:") : "log:" + report.substr(end + 1);
  }
}

std::string CheckFiles(Connection& sock, LauncherView& view, const std::string& clientFolder,
                       std::int32_t revision) {
  // 1. The cache: old records, their plain names, the revision of the last.
  std::vector<TFileStamp> old;
  std::int32_t cacheRevision = -1;
  if (auto stamps = ReadFileStamps(clientFolder + kCacheName)) {
    old = std::move(*stamps);
    if (!old.empty()) cacheRevision = old.back().Revision;
  }
  std::unordered_map<std::string, std::size_t> firstByName;
  for (std::size_t i = 0; i < old.size(); ++i) firstByName.emplace(ToLowerAscii(old[i].Name), i);

  // 2, 3. The scans, pictures first, then sounds.
  std::string report = "log:";
  bool changed = false;
  std::vector<TFileStamp> stamps;
  const std::pair<const char*, const char*> patterns[] = {{"Chipset", ".png"}, {"Sound", ".wav"}};
  for (const auto& [prefix, suffix] : patterns) {
    for (const std::string& name : ScanFolder(clientFolder, prefix, suffix)) {
      const std::string full = clientFolder + name;
      const std::string side = clientFolder + SideFileName(name);
      std::string serverName = name;
      if (auto s = ReadSideName(side)) {
        if (EnleveAccents(*s) != name) {
          ::unlink(full.c_str());
          ::unlink(side.c_str());
          continue;
        }
        serverName = std::move(*s);
      }
      TFileStamp stamp;
      stamp.Name = name;
      stamp.Revision = revision;
      stamp.Age = FileAge(full);
      stamps.push_back(stamp);

      const auto it = firstByName.find(ToLowerAscii(name));
      const bool unchanged =
          it != firstByName.end() && cacheRevision == revision && old[it->second].Age == stamp.Age;
      if (unchanged) continue;
      const auto crc = static_cast<std::int32_t>(GetFileCrc32(full));
      report += std::to_string(crc);
      report += ',';
      report += serverName;
      report += '|';
      changed = true;
    }
  }

  // 4. Nothing changed since the last start.
  if (!changed && cacheRevision == revision) {
    sock.SendMsg("log:|");
    return sock.ReadMsg();
  }

  // 5. The report in chunks; the downloads named in each answer come before
  // the next chunk, the news right after the last answer.
  std::string news;
  while (!report.empty()) {
    std::string dropped;
    const std::string chunk = NextReportChunk(report, dropped);
    if (!dropped.empty()) view.AddLog(text::kRefusedName + dropped.substr(0, 80));
    sock.SendMsg(chunk);
    const std::string reply = sock.ReadMsg();
    if (report.empty()) news = sock.ReadMsg();
    if (reply == "OK") continue;
    std::size_t start = 0;
    for (auto bar = reply.find('|'); bar != std::string::npos; bar = reply.find('|', start)) {
      DownloadFile(sock, view, clientFolder, reply.substr(start, bar - start));
      start = bar + 1;
    }
  }

  // 6. The new cache, in scan order.
  WriteFileStamps(clientFolder + kCacheName, stamps);
  return news;
}

}  // namespace qm::launcher
