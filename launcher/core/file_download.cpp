/*
 * Fetches single files for the client folder. DownloadFile refuses names that
 * DownloadTargetAllowed rejects. It skips a present regular file whose CRC-32 matches the server's
 * "checksum:" answer. Otherwise it streams the "do:" answer through ReadDoAnswer into a
 * ReplacementFile and commits it at the end.
 */
#include "launcher/core/file_download.h"

#include <sys/stat.h>

#include <array>
#include <stdexcept>
#include <vector>

#include "launcher/core/file_replace.h"
#include "launcher/core/launcher_texts.h"
#include "launcher/core/launcher_view.h"
#include "shared/crc32.h"
#include "shared/ascii_case.h"
#include "shared/file_names.h"
#include "shared/net_error.h"

namespace qm::launcher {
namespace {

}  // namespace

void ReadDoAnswer(Connection& sock, const std::function<void(const char*, std::size_t)>& sink) {
  // One buffer of kChunkSize serves every chunk, and the size check below keeps each read within
  // it.
  std::vector<char> buf(kChunkSize);
  bool any = false;
  for (;;) {
    const std::int32_t n = sock.ReadInt32();
    if (n > kChunkSize) throw NetError("download chunk of " + std::to_string(n) + " bytes");
    if (n > 0) {
      sock.ReadExact(buf.data(), static_cast<std::size_t>(n));
      sink(buf.data(), static_cast<std::size_t>(n));
      any = true;
    }
    // For example, 12,200 bytes arrive as chunks of 6,056, 6,056 and 88, followed by the trailing
    // integer. Exactly 6,056 bytes need a following 0 chunk to end.
    if (n < kChunkSize) break;
  }
  if (any) sock.ReadInt32();
}

bool DownloadTargetAllowed(std::string_view localName) {
  if (!SafeLocalName(localName)) return false;
  // The names are compared ignoring case, so no spelling of them lets a download overwrite the
  // launcher's cache or the client's own files.
  static constexpr std::array<std::string_view, 5> kOwnFiles = {"client", "SDL_Extract.dll", "SDL_Base.dll",
                                                                "client.ini", "redefinekeys"};
  for (const auto own : kOwnFiles) {
    if (SameIgnoringCase(localName, own)) return false;
  }
  return true;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a link is never a regular file. It gets downloaded without a
  // checksum, and the rename then replaces the link itself.
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

void DownloadFile(Connection& sock, LauncherView& view, const std::string& clientFolder,
                  const std::string& serverName) {
  const std::string local = EnleveAccents(serverName);
  if (!DownloadTargetAllowed(local)) {
    view.AddLog(text::kRefusedName + serverName);
    return;
  }
  const std::string path = clientFolder + local;

  if (IsRegularFile(path)) {
    view.AddLog(text::kChecking + local);
    sock.SendMsg("checksum:" + serverName);
    const auto serverCrc = static_cast<std::uint32_t>(sock.ReadInt32());
    if (serverCrc == GetFileCrc32(path)) return;
  }

  view.AddLog(text::kDownloading + local);
  ReplacementFile file(path, 0644);
  sock.SendMsg("do:" + serverName);
  // A local write failure must not leave the rest of the answer on the
  // connection: read it all, then report.
  std::string writeError;
  ReadDoAnswer(sock, [&](const char* data, std::size_t n) {
    if (!writeError.empty()) return;
    try {
      file.Write(data, n);
    } catch (const std::exception& e) {
      writeError = e.what();
    }
  });
  if (!writeError.empty()) throw std::runtime_error(writeError);
  file.Commit();
}

}  // namespace qm::launcher
