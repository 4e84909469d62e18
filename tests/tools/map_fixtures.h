// Writes a map's four files (".map", ".evn", ".ev0", ".blk") in the normal or
// the plain-data form from a small model, with its map-table and background
// records and its tile-set picture; and broken variants of the files. It
// writes the bytes itself, without the client's readers, so a reader fault
// cannot hide in both.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/tools/table_fixtures.h"

namespace qm::test {

struct TileFixture {
  std::int32_t Col1 = 0, Ligne1 = 0, Col2 = 0, Ligne2 = 0;
};

struct PageFixture {
  std::string Name = "Evenement";
  std::string Chipset;
  std::int32_t CaseX = 0, CaseY = 0, X = 0, Y = 0;
  bool Visible = true, Bloquant = false, Transparent = false, Mobile = false;
  std::int16_t TypeAnim = 0, Direction = 0, Vitesse = 0, W = 16, H = 16, Couche = 0, NumAnim = 0;
  std::vector<std::string> Conditions;  // written as "CD" lines
  std::vector<std::string> Commands;    // written as "CM" lines
};

struct MapModel {
  MapFixture Record;  // Nom, Zone, Effect, Musique, Chipset, Largeur, Hauteur
  std::string Fond;   // background picture, empty = none
  // Largeur x Hauteur tiles, x outer (index x * Hauteur + y).
  std::vector<TileFixture> Tiles;
  // The tile set: TileColumns x TileRows tiles of 16 x 16, and its two
  // passability planes, plane outer, then column, then row (nonzero passable).
  int TileColumns = 4, TileRows = 4;
  std::vector<std::uint8_t> Blocks;
  std::vector<PageFixture> Pages;  // in file order

  TileFixture& Tile(int x, int y) { return Tiles[static_cast<std::size_t>(x) * Record.Hauteur + y]; }
  std::uint8_t& Block(int plane, int column, int row) {
    return Blocks[static_cast<std::size_t>(plane) * TileColumns * TileRows +
                  static_cast<std::size_t>(column) * TileRows + row];
  }
};

// A 6 x 5 map on a 4 x 4 tile set: ground everywhere, a second layer on some
// cells, two blocked tiles, three events (one with two pages and script
// lines, one whose text holds "=" and Latin-1 letters).
MapModel SmallMapModel(const std::string& name = "Village");
// A map of w x h with every tile passable ground and no events.
MapModel PlainMapModel(const std::string& name, int w, int h);

// Ways to break the files.
enum class MapBreak {
  None,
  ShortEvn,          // ".evn" ends inside a record
  NonNumberX,        // a script line whose x is not a number
  MissingPage,       // a script line for a page the cell does not have
  CellOutsideMap,    // an event page on a cell outside the map
  LineOutsideMap,    // a script line for a cell outside the map
  LongNameByte,      // an event name's length byte of 200
  ShortMap,          // ".map" one record (or line) short
  ShortBlk,          // ".blk" one byte short
  NonNumberTile,     // plain form: a tile line that is not a number
};

struct MapFileSet {
  std::string Evn, Ev0, Map, Blk;
};

// The four files' bytes.
MapFileSet MapFiles(const MapModel& model, bool plainData, MapBreak fault = MapBreak::None);

// The ".ev0" lines of the model, as text lines.
std::vector<std::string> ScriptLines(const MapModel& model);

// Item names as the server knows them: "Maps\<Nom>.evn" ... and the tile
// set's name up to its first "." with ".blk".
std::string EvnItem(const MapModel& m);
std::string Ev0Item(const MapModel& m);
std::string MapItem(const MapModel& m);
std::string BlkItem(const MapModel& m);

// Every file of the map by item name: the four map files, the tile-set
// picture (PNG) and, when named, the background picture (PNG).
std::map<std::string, std::string> MapServerFiles(const MapModel& model, bool plainData,
                                                  MapBreak fault = MapBreak::None);
// Writes them into the client folder `dir` (ending with "/"), under their
// local names (the item name, backslash kept).
void WriteMapFiles(const std::string& dir, const MapModel& model, bool plainData, MapBreak fault = MapBreak::None);

// Adds the map's record (and its background record, as map number `number`)
// to the tables.
void AddMapTables(TablesFixture& tables, const MapModel& model, std::int32_t number);

}  // namespace qm::test
