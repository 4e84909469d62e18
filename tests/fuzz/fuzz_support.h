// What the fuzz targets share: a private client folder emptied before each
// input (and a watch that nothing lands beside it), and the scripted server
// bytes that let one input hold scrambled frames, integers and raw data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shared/connection.h"
#include "tests/tools/fake_clock.h"

namespace qm::fuzz {

// The separator between the parts of a scripted server input. A part begins
// with its kind: 'F' a frame whose text follows (scrambled with the program's
// table), 'I' a decimal number sent as a little-endian 32-bit integer, 'C' a
// number of bytes cut off here (the connection closes). Any other part goes
// out as its raw bytes, kind byte included.
inline constexpr std::string_view kPartSeparator = "\n--\n";

// The bytes a server following the script would send.
std::string ServerBytes(std::string_view script);

// The inverse, for the seed corpora.
struct ScriptWriter {
  std::string Text;
  ScriptWriter& Frame(std::string_view text);
  ScriptWriter& Int(std::int32_t value);
  ScriptWriter& Raw(std::string_view bytes);
};

// A connection that receives `wire` in pieces of `chunk` bytes, then a close;
// what the client sends is dropped. Waits and pauses cost no time.
std::unique_ptr<Connection> MemoryConnection(std::string wire, std::size_t chunk = 65536);
// The one clock of the targets: ticks and random numbers start afresh with
// every FreshFolder (or ResetClock), so an input replays alone as it ran.
test::FakeClock& FuzzClock();
void ResetClock();

// The client folder of this process ("<tmp>/qmfuzz-XXXXXX/Client/"), emptied
// of everything the previous input left, and the clock reset. Aborts when
// anything was written beside it (a name that escaped the folder).
const std::string& FreshFolder();

// The input as text, and split at a byte.
inline std::string AsText(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}
std::vector<std::string> SplitAt(std::string_view text, char sep);

}  // namespace qm::fuzz
