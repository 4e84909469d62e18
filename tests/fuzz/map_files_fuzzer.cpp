// The four map files: the first byte picks the file and its form, the next
// two the map's (or tile set's) size, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "client/world/map_files.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int which = data[0] & 3;
  const bool plain = (data[0] & 4) != 0;
  const int w = data[1] % 80;
  const int h = data[2] % 80;
  const std::vector<std::uint8_t> bytes(data + 3, data + size);
  try {
    switch (which) {
      case 0:
        for (const std::string& line : qm::ReadEv0Lines(bytes, plain)) {
          try {
            (void)qm::ParseScriptLine(line);
          } catch (const qm::MapFileError&) {
          }
        }
        break;
      case 1: (void)qm::ReadEventPages(bytes, plain); break;
      case 2: {
        // The map's size comes from the map table: any 16-bit value.
        qm::TTileGrid tiles;
        qm::ReadMapTiles(bytes, plain, static_cast<std::int8_t>(data[1]), static_cast<std::int8_t>(data[2]), tiles);
        break;
      }
      default: {
        qm::TChipsetBlocks blocks;
        qm::ReadChipsetBlocks(bytes, w, h, blocks);
        break;
      }
    }
  } catch (const std::exception&) {
  }
  return 0;
}
