// The client's file updater: a first byte of options (checksums asked, a poll
// answer out, older copies present), the item names up to the first line
// break, then what the server sends ("ck:" checksums and "do:" chunks).
// Whatever the names, nothing may land outside the client folder.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "client/state/file_updater.h"
#include "shared/item_names.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/tools/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t options = data[0];
  const std::string rest = qm::fuzz::AsText(data + 1, size - 1);
  const std::size_t eol = rest.find('\n');
  const std::string names = rest.substr(0, eol);
  const std::string script = eol == std::string::npos ? std::string() : rest.substr(eol + 1);

  const std::string& dir = qm::fuzz::FreshFolder();
  if (options & 4) {
    // Older copies of the items, so the checksums and the rewrite are reached.
    for (const std::string& item : qm::fuzz::SplitAt(names, '|')) {
      if (const auto local = qm::LocalItemName(item)) qm::test::WriteFile(dir + *local, "ancienne copie");
    }
  }
  auto conn = qm::fuzz::MemoryConnection(qm::fuzz::ServerBytes(script), 1 + (options >> 3));
  qm::PollState poll;
  poll.PollPending = (options & 2) != 0;
  try {
    (void)qm::DownloadFiles(*conn, dir, poll, names, (options & 1) != 0, qm::fuzz::FuzzClock());
  } catch (const std::exception&) {
    // Failures are logged, never raised: a raise is a finding.
    __builtin_trap();
  }
  return 0;
}
