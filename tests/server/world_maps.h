// What the world server knows of its maps: their names and numbers (the
// order of the map table), zone types, and which cells a character may stand
// on, read from the same files the client fetches (the map table, ".map",
// ".blk", ".evn" and the tile set's size). The monsters and the other player
// walk on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/server/world_files.h"

namespace qm::test {

struct WorldMap {
  std::string Nom;
  std::uint8_t Zone = 0;
  int W = 0, H = 0;
  std::vector<std::uint8_t> Free;  // one per cell, index y * W + x

  bool CellFree(int x, int y) const;
  // A character on half-cell (hx, hy) covers the cells hx div 2 to
  // (hx + 1) div 2 across and likewise down; all must be free.
  bool HalfCellFree(int hx, int hy) const;
};

// The maps of `prefix`.prjc in map-number order. Throws std::runtime_error
// naming the file that is missing or short.
std::vector<WorldMap> LoadWorldMaps(const WorldFiles& files, const std::string& prefix);

// Index of the map called `name` (exact), -1 when none.
int MapIndex(const std::vector<WorldMap>& maps, const std::string& name);

}  // namespace qm::test
