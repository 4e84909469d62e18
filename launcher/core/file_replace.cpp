/*
 * ReplacementFile writes new content to a hidden temporary file in the target's folder and renames
 * it over the target on Commit. Until then its destructor closes and deletes that file.
 * ReplaceFileContent is the one-shot form: create, write everything, commit.
 */
#include "launcher/core/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace qm::launcher {
namespace {

std::string Folder(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " " + path + " : " + std::strerror(errno));
}

}  // namespace

ReplacementFile::ReplacementFile(const std::string& target, mode_t mode) : target_(target) {
  // The temporary file sits in the target's own folder so that the rename stays within one file
  // system. A bare name like "a.png" puts it in the working folder.
  std::string tmpl = Folder(target) + ".qm-launcher-XXXXXX";
  fd_ = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd_ < 0) Fail("cannot create a file in", Folder(target).empty() ? "." : Folder(target));
  temp_ = tmpl;
  // mkostemp creates the file with mode 0600, hence the explicit fchmod. errno is saved across
  // close and unlink so that the message reports the fchmod error.
  if (::fchmod(fd_, mode) != 0) {
    const int e = errno;
    ::close(fd_);
    ::unlink(temp_.c_str());
    errno = e;
    Fail("cannot set the mode of", temp_);
  }
}

ReplacementFile::~ReplacementFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void ReplacementFile::Write(const void* data, std::size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t w = ::write(fd_, p, n);
    if (w < 0 && errno == EINTR) continue;
    // A short write continues from where it stopped, and a zero-byte write counts as a failure
    // instead of looping forever.
    if (w <= 0) Fail("cannot write", target_);
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

std::string ReplacementFile::ReadBack() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) Fail("cannot read", temp_);
  std::string out(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < out.size()) {
    const ssize_t r = ::pread(fd_, out.data() + got, out.size() - got, static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) Fail("cannot read", temp_);
    got += static_cast<std::size_t>(r);
  }
  return out;
}

void ReplacementFile::Commit() {
  const int fd = fd_;
  // fd_ is cleared before close so the destructor never closes it twice. If close or rename fails,
  // committed_ stays false and the destructor deletes the temporary file.
  fd_ = -1;
  if (::close(fd) != 0) Fail("cannot write", target_);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail("cannot replace", target_);
  committed_ = true;
}

void ReplaceFileContent(const std::string& path, const std::string& data, mode_t mode) {
  ReplacementFile file(path, mode);
  file.Write(data.data(), data.size());
  file.Commit();
}

}  // namespace qm::launcher
