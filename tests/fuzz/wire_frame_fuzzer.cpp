// Frames and connection reads: the raw bytes of a hostile peer, taken apart
// by the frame decoder and by the connection's reads, in pieces of every size.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "shared/wire_frame.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const qm::KeyTable table = qm::ProgramKeyTable();
  (void)qm::DecodeFrame(table, data, size);
  if (size < 2) return 0;

  // First byte: the size of the pieces the peer's bytes arrive in; second:
  // the reads the client makes, two bits each.
  const std::size_t chunk = 1 + data[0] % 64;
  const std::uint8_t plan = data[1];
  auto conn = qm::fuzz::MemoryConnection(qm::fuzz::AsText(data + 2, size - 2), chunk);
  try {
    for (int step = 0; step < 64; ++step) {
      std::string text;
      switch ((plan >> (2 * (step % 4))) & 3) {
        case 0: (void)conn->ReadMsg(); break;
        case 1: (void)conn->ReadInt32(); break;
        case 2: {
          char raw[7];
          conn->ReadExact(raw, sizeof raw);
          break;
        }
        default:
          if (!conn->PollMsg(text) && !conn->DataWaiting()) return 0;
          break;
      }
    }
  } catch (const std::exception&) {
  }
  return 0;
}
