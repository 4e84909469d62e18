// Files the launcher rewrites (downloads, the cache, the client program) are
// written to a temporary file beside them and renamed over the old one, so a
// failure never leaves a half-written file under the real name.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace qm::launcher {

class ReplacementFile {
 public:
  // Creates the temporary file with exactly `mode`. Throws std::runtime_error.
  ReplacementFile(const std::string& target, mode_t mode);
  // Removes the temporary file unless it was committed.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  void Write(const void* data, std::size_t n);  // throws
  // The whole content written so far.
  std::string ReadBack() const;  // throws
  // Renames the file over the target. Throws std::runtime_error.
  void Commit();

  const std::string& Target() const { return target_; }
  const std::string& TempPath() const { return temp_; }

 private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;
  bool committed_ = false;
};

// Replaces `path` with `data` through a temporary file.
void ReplaceFileContent(const std::string& path, const std::string& data, mode_t mode);

}  // namespace qm::launcher
