// A temporary client folder, removed with everything in it at the end.
#pragma once

#include <string>
#include <vector>

namespace qm::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder with a trailing "/".
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// Sets the file's modification time to `secondsAgo` before now.
void AgeFile(const std::string& path, long secondsAgo);
std::vector<unsigned char> FromHex(const std::string& hex);
std::string ToHex(const std::string& bytes);

}  // namespace qm::test
