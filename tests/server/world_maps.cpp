/*
 * Builds the walkable grid of each map in the world. The map table gives each map's name, size and
 * chipset. Each map's tile file names two chipset cells per tile, the chipset's .blk bytes say
 * whether those cells can be walked on, and blocking event pages then close their cells. The
 * result is a flat row-major Free array that CellFree and HalfCellFree read. A missing or short
 * required file throws, while a missing event file is simply skipped.
 */
#include "tests/server/world_maps.h"

#include <stdexcept>

#include "shared/byte_order.h"

namespace qm::test {
namespace {

// Map record layout: name at 0, zone byte at 51, chipset name at 104, width and height as 16-bit
// values at 156 and 158.
constexpr std::size_t kMapRecord = 160;
// Event page layout: x and y at 308 and 312, block flag at 325, a 16-bit value at 338.
constexpr std::size_t kPageRecord = 344;

// Throws, so one absent table, tile, blk or chipset file stops the whole load.
std::string Need(const WorldFiles& files, const std::string& item) {
  auto bytes = files.Read(item);
  if (!bytes) throw std::runtime_error("the world has no " + item);
  return *bytes;
}

std::int32_t Le32(const std::string& b, std::size_t at) {
  return ReadLE32(reinterpret_cast<const std::uint8_t*>(b.data()) + at);
}

std::int16_t Le16(const std::string& b, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}

// The first byte is the length, clamped to the capacity; the text follows it.
std::string ShortText(const std::string& b, std::size_t at, std::size_t capacity) {
  const std::size_t n = std::min<std::size_t>(static_cast<std::uint8_t>(b[at]), capacity);
  return b.substr(at + 1, n);
}

// Width and height of a PNG picture, from its header.
std::pair<int, int> PngSize(const std::string& png, const std::string& item) {
  // A PNG stores the IHDR chunk name at offset 12, then big-endian width at 16 and height at 20.
  if (png.size() < 24 || png.compare(12, 4, "IHDR") != 0) throw std::runtime_error(item + " is not a PNG picture");
  auto be32 = [&](std::size_t at) {
    return static_cast<int>((static_cast<std::uint8_t>(png[at]) << 24) | (static_cast<std::uint8_t>(png[at + 1]) << 16) |
                            (static_cast<std::uint8_t>(png[at + 2]) << 8) | static_cast<std::uint8_t>(png[at + 3]));
  };
  return {be32(16), be32(20)};
}

}  // namespace

bool WorldMap::CellFree(int x, int y) const {
  return x >= 0 && y >= 0 && x < W && y < H && Free[static_cast<std::size_t>(y) * W + x] != 0;
}

// Checks every whole cell a half cell touches: hx=3 covers x 1 and 2, while hx=4 covers only x 2.
// Negatives need the explicit test because -1/2 is 0.
bool WorldMap::HalfCellFree(int hx, int hy) const {
  for (int y = hy / 2; y <= (hy + 1) / 2; ++y)
    for (int x = hx / 2; x <= (hx + 1) / 2; ++x)
      if (hx < 0 || hy < 0 || !CellFree(x, y)) return false;
  return true;
}

int MapIndex(const std::vector<WorldMap>& maps, const std::string& name) {
  for (std::size_t i = 0; i < maps.size(); ++i)
    if (maps[i].Nom == name) return static_cast<int>(i);
  return -1;
}

std::vector<WorldMap> LoadWorldMaps(const WorldFiles& files, const std::string& prefix) {
  const std::string table = Need(files, prefix + ".prjc");
  std::vector<WorldMap> maps;
  // A trailing partial record is ignored.
  for (std::size_t at = 0; at + kMapRecord <= table.size(); at += kMapRecord) {
    WorldMap m;
    m.Nom = ShortText(table, at, 50);
    m.Zone = static_cast<std::uint8_t>(table[at + 51]);
    const std::string chipset = ShortText(table, at + 104, 50);
    m.W = Le16(table, at + 156);
    m.H = Le16(table, at + 158);
    // Holes are still pushed so a map's index matches its record position.
    if (m.Nom.empty() || m.W <= 0 || m.H <= 0) {  // a hole in the table: no map to walk on
      maps.push_back(m);
      continue;
    }
    const std::string tiles = Need(files, "Maps\\" + m.Nom + ".map");
    const std::string blkItem = chipset.substr(0, chipset.find('.')) + ".blk";
    const std::string blk = Need(files, blkItem);
    const auto [pw, ph] = PngSize(Need(files, chipset), chipset);
    // Counts the 16-pixel tiles across and down, e.g. 256x512 gives 16 by 32.
    const int tx = pw / 16, ty = ph / 16;
    if (tiles.size() < static_cast<std::size_t>(m.W) * m.H * 16) throw std::runtime_error("Maps\\" + m.Nom + ".map is short");
    if (blk.size() < static_cast<std::size_t>(2) * tx * ty) throw std::runtime_error(blkItem + " is short");
    auto plane = [&](int p, int col, int row) {
      if (col < 1 || row < 1 || col > tx || row > ty) return false;
      // Each plane is column-major and 1-based: col 2, row 3 with ty=32 reads byte 32+2=34 of the
      // plane.
      return blk[static_cast<std::size_t>(p) * tx * ty + static_cast<std::size_t>(col - 1) * ty + (row - 1)] != 0;
    };
    m.Free.assign(static_cast<std::size_t>(m.W) * m.H, 0);
    for (int x = 0; x < m.W; ++x)
      for (int y = 0; y < m.H; ++y) {
        // Tile records run column by column (x outer), 16 bytes each, while Free is stored row by
        // row.
        const std::size_t r = (static_cast<std::size_t>(x) * m.H + y) * 16;
        const std::int32_t col1 = Le32(tiles, r), row1 = Le32(tiles, r + 4);
        const std::int32_t col2 = Le32(tiles, r + 8), row2 = Le32(tiles, r + 12);
        // A layer whose column is 0 or less is empty and never blocks.
        const bool free = (col1 <= 0 || plane(0, col1, row1)) && (col2 <= 0 || plane(1, col2, row2));
        m.Free[static_cast<std::size_t>(y) * m.W + x] = free ? 1 : 0;
      }
    // Events that block (drawn among or above the characters) close their cell.
    if (const auto evn = files.Read("Maps\\" + m.Nom + ".evn")) {
      for (std::size_t p = 0; p + kPageRecord <= evn->size(); p += kPageRecord) {
        const int x = Le32(*evn, p + 308), y = Le32(*evn, p + 312);
        const bool blocks = (*evn)[p + 325] != 0 && Le16(*evn, p + 338) != 2;
        if (blocks && x >= 0 && y >= 0 && x < m.W && y < m.H) m.Free[static_cast<std::size_t>(y) * m.W + x] = 0;
      }
    }
    maps.push_back(std::move(m));
  }
  return maps;
}

}  // namespace qm::test
