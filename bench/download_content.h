// The file the download benchmarks move: 4 MiB of bytes that do not repeat
// in any short period, so nothing on the way can shortcut them.
#pragma once

#include <cstddef>
#include <string>

namespace qm::bench {

constexpr std::size_t kDownloadSize = 4 << 20;

inline std::string DownloadContent() {
  std::string s(kDownloadSize, '\0');
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>((i * 2654435761u) >> 13);
  return s;
}

}  // namespace qm::bench
