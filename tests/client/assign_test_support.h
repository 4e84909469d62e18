// What the assignment tests read back from the test server: the left and
// right parts of every change report it decoded.
#pragma once

#include <string>
#include <vector>

#include "tests/server/test_server.h"

namespace qm::test {

// Each "chvar:" text without its head (event cell, page, line, sequence
// value) and the player's prefix "name,map,".
inline std::vector<std::string> ReportBodies(const TestServer& server) {
  std::vector<std::string> out;
  for (const std::string& r : server.Reports()) {
    std::size_t at = 0;
    for (int commas = 0; commas < 7 && at != std::string::npos; ++commas) at = r.find(',', at + 1);
    out.push_back(at == std::string::npos ? r : r.substr(at + 1));
  }
  return out;
}

}  // namespace qm::test
