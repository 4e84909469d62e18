/*
 * Writes and reads the five-record hand-off file: each text is cut to 50 bytes, xored with the
 * FileKey and stored after its length byte. Writing replaces any old file with one created
 * exclusively; reading accepts only a full, regular, recent file and deletes it before decoding.
 */
#include "shared/handoff_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "qm_keys.h"
#include "shared/file_key.h"
#include "shared/ini_file.h"

namespace qm {

std::string LauncherModeMarker() {
  return std::string(reinterpret_cast<const char*>(keys::FileKey), 50);
}

bool WriteHandOffFile(const std::string& path, const HandOffRecords& plain) {
  unsigned char data[kHandOffRecordSize * kHandOffRecords] = {};
  for (int i = 0; i < kHandOffRecords; ++i) {
    std::string text = plain[i].substr(0, 50);
    XorString(text);
    unsigned char* rec = data + i * kHandOffRecordSize;
    rec[0] = static_cast<unsigned char>(text.size());
    std::memcpy(rec + 1, text.data(), text.size());
  }
  // An existing file, or a link at the path, is removed first so that O_EXCL can create the new
  // one; a missing file is not an error.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const ssize_t written = ::write(fd, data, sizeof data);
  const bool ok = written == static_cast<ssize_t>(sizeof data);
  // A short write or a failed close leaves no partial file behind.
  if (::close(fd) != 0 || !ok) {
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

std::optional<LaunchInfo> LitFichierLancement(const std::string& path, std::time_t now) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  unsigned char data[kHandOffRecordSize * kHandOffRecords];
  std::size_t got = 0;
  while (got < sizeof data) {
    const ssize_t r = ::read(fd, data + got, sizeof data - got);
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  struct stat st {};
  const bool statOk = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  if (got < sizeof data || !statOk) return std::nullopt;
  // A file modified 61 seconds before now is deleted and refused; one exactly 60 seconds old is
  // still accepted.
  if (st.st_mtime + kHandOffMaxAgeSeconds < now) {
    // A left-over file cannot start a second game.
    ::unlink(path.c_str());
    return std::nullopt;
  }
  // The file must be gone before its records are used; if deletion fails the launch data is
  // refused.
  if (::unlink(path.c_str()) != 0 || ::access(path.c_str(), F_OK) == 0) return std::nullopt;

  std::string text[kHandOffRecords];
  for (int i = 0; i < kHandOffRecords; ++i) {
    const unsigned char* rec = data + i * kHandOffRecordSize;
    // A length byte above 50 is clamped, so reading stays inside the 51-byte record.
    const int len = rec[0] > 50 ? 50 : rec[0];
    text[i].assign(reinterpret_cast<const char*>(rec + 1), static_cast<std::size_t>(len));
    XorString(text[i]);
  }
  LaunchInfo info;
  info.PlayerName = text[0];
  info.Password = text[1];
  info.PlainDataMode = (text[2] == "Plume");
  // A missing or malformed size gives -1.
  info.DecalageX = ParseDecimal(text[3]).value_or(-1);
  info.DecalageY = ParseDecimal(text[4]).value_or(-1);
  return info;
}

}  // namespace qm
