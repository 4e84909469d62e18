// The server's side of the change report "17:": the byte list turned back
// into its "chvar:" text and checked against the counters and the key the
// server keeps for its peer (the same steps as the client's).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "shared/report_sequence.h"

namespace qm::test {

struct ChangeReport {
  std::string Text;  // "chvar:..." as the client built it
  std::int32_t EvX = 0, EvY = 0, Page = 0, Line = 0;
  std::uint32_t Sequence = 0;
  std::string Rest;  // MsgPrefix + left part + "," + right part
  bool FixedKey = false;  // the key of a client standing on a map
};

// The byte values of a "17:" message, xor `key`, as text; nullopt when a value
// is not a decimal number from 0 to 255 or the first one is not 0.
std::optional<std::string> DecodeReportBytes(const std::string& message, std::uint8_t key);

class ChangeReportChecker {
 public:
  // Decodes and checks one "17:" message: the byte list, the key (the fixed
  // one or the previous plus one), the "chvar:" head with its four numbers,
  // and the sequence value. The counters advance with every report, good or
  // bad, as the client's do. On a refusal `why` tells what was wrong.
  std::optional<ChangeReport> Check(const std::string& message, std::string& why);

 private:
  ReportSequence sequence_;
  ReportKey key_;
};

}  // namespace qm::test
