/*
 * Gives each test a fresh folder that is deleted with everything in it on destruction, plus
 * helpers that write, read and check files, backdate them, and convert between hex text and bytes.
 */
#include "tests/tools/temp_dir.h"

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qm::test {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/qm-test-XXXXXX";
  // mkdtemp replaces the XXXXXX in the buffer itself, so tmpl then holds the created folder's
  // name.
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl + "/";
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
  std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Checked after the write, so a file that could not be opened also throws here.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool FileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

void AgeFile(const std::string& path, long secondsAgo) {
  const std::time_t t = std::time(nullptr) - secondsAgo;
  timeval tv[2] = {{t, 0}, {t, 0}};
  if (::utimes(path.c_str(), tv) != 0) throw std::runtime_error("utimes failed on " + path);
}

std::vector<unsigned char> FromHex(const std::string& hex) {
  std::vector<unsigned char> out;
  // "-" stands for no bytes. Characters are read in pairs, so "0aff" gives 0x0a, 0xff; an odd last
  // character is dropped, and stoi throws on a pair that is not hex.
  if (hex == "-") return out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::string ToHex(const std::string& bytes) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

}  // namespace qm::test
