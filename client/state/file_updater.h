// The file updater: makes sure a usable copy of each named server file lies
// in the client folder and, when asked, that it is the server's current one
// ("ck:" checksums, "do:" chunked downloads).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/state/poll_state.h"
#include "shared/clock.h"
#include "shared/connection.h"

namespace qm {

inline constexpr std::int32_t kDownloadChunk = 6056;
// Checksums asked for in one "ck:" request; longer lists go in several.
inline constexpr std::size_t kCrcPerRequest = 10;

enum class ItemOutcome {
  Present,  // there and non-empty, taken as it is (no check asked)
  Current,  // its checksum matched the server's
  Fetched,  // downloaded completely
  Refused,  // its name is not a safe local file name: nothing requested or written
  Failed,   // the check or the download failed (logged); an older copy may remain
};

struct ItemStatus {
  std::string Item;       // as requested
  std::string LocalName;  // in the client folder; empty when refused
  ItemOutcome Outcome = ItemOutcome::Failed;
  bool Ok() const {
    return Outcome == ItemOutcome::Present || Outcome == ItemOutcome::Current || Outcome == ItemOutcome::Fetched;
  }
};

// One status per item of `names` (one item name, or a list "a|b|"), in order.
// Failures are logged (area "download"), never raised. An outstanding poll
// answer is taken in first and kept in `poll` for the next poll step. A chunk
// over 6,056 bytes is a protocol error: the partial file is removed and the
// connection closed. `appDir` ends with "/".
std::vector<ItemStatus> DownloadFiles(Connection& conn, const std::string& appDir, PollState& poll,
                                      std::string_view names, bool CheckCrc, Clock& clock = SystemClock());

// The same over the game state's connection, folder and polling.
std::vector<ItemStatus> DownloadFiles(std::string_view names, bool CheckCrc);

// True when every status is Ok.
bool AllOk(const std::vector<ItemStatus>& statuses);

}  // namespace qm
