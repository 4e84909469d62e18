// The player data: the status word, the text frame and the raw block that
// answer "playerinfo:", as a scripted server sends them (a first byte says
// whether a poll answer is out first).
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "client/link/player_info.h"
#include "client/state/game_state.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  qm::GameState g;
  g.AppDir = qm::fuzz::FreshFolder();
  g.Clk = &qm::fuzz::FuzzClock();
  g.PlayerName = "Arthur";
  g.Poll.PollPending = (data[0] & 1) != 0;
  g.Link = qm::fuzz::MemoryConnection(qm::fuzz::ServerBytes(qm::fuzz::AsText(data + 1, size - 1)),
                                      1 + (data[0] >> 1));
  try {
    qm::ReadPlayerInfo(g);
    // A second answer after the table shift.
    qm::ReadPlayerInfo(g);
  } catch (const std::exception&) {
  }
  return 0;
}
