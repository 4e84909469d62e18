// The records of a map's files as the client holds them: the tile of each
// cell, the passability planes of the tile set, and one event page.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/world/map_grid.h"

namespace qm {

// One map cell: two layers, each a tile-set column and row counted from 1;
// a column of 0 or less means no tile on that layer.
struct TMapTile {
  std::int32_t Col1 = 0;
  std::int32_t Ligne1 = 0;
  std::int32_t Col2 = 0;
  std::int32_t Ligne2 = 0;
};

using TTileGrid = Grid2D<TMapTile>;

// Passability of the tile set: plane 0 rates the ground tiles, plane 1 the
// tiles over them; [column - 1][row - 1] of a tile, nonzero = passable.
struct TChipsetBlocks {
  std::array<Grid2D<std::uint8_t>, 2> Plane;
  int Columns() const { return Plane[0].Width(); }
  int Rows() const { return Plane[0].Height(); }
};

// Passability of the tile at column `col`, row `row` (from 1) on `plane`.
// A tile outside the loaded tile set is never passable.
inline bool TilePassable(const TChipsetBlocks& blocks, int plane, std::int32_t col, std::int32_t row) {
  const std::uint8_t* b = blocks.Plane[plane].Find(col - 1, row - 1);
  return b != nullptr && *b != 0;
}

// One event page as stored in ".evn" (344 bytes on disk).
inline constexpr std::size_t kEventPageRecordSize = 344;
inline constexpr std::size_t kEventNameCapacity = 50;
inline constexpr std::size_t kEventChipsetCapacity = 255;

struct TEventPage {
  std::string Name;     // all pages of one event carry it; scripts address the event by it
  std::string Chipset;  // picture of the event; empty = nothing drawn
  std::int32_t CaseX = 0, CaseY = 0;  // the event's cell
  std::int32_t X = 0, Y = 0;          // source in the picture, pixels
  bool Visible = false;      // shown, reacts to the action and attack keys
  bool Bloquant = false;     // blocks walking
  bool Transparent = false;  // drawn at alpha 128
  bool Mobile = false;       // a script move carries the cell's content along
  std::int16_t TypeAnim = 0;   // 0 fixed, 1 standing, 2 random walker, 3 animated, 4 follower
  std::int16_t Direction = 0;  // frame row (frame count for type 3, distance for type 4)
  std::int16_t Vitesse = 0;
  std::int16_t W = 0, H = 0;   // frame size, pixels
  std::int16_t Couche = 0;     // 0 among the characters, 1 above, 2 below (never blocks)
  std::int16_t NumAnim = 0;    // frame column
};

}  // namespace qm
