// Readers of a map's four files: ".ev0" script lines, ".evn" event pages,
// ".map" tiles and the tile set's ".blk" passability, in the normal form and
// in the plain-data form. Everything read is untrusted: a short file, a bad
// number or a value the map cannot hold raises MapFileError.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "client/world/map_records.h"

namespace qm {

class MapFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The server item names of a map's files, as requested of the file updater
// (the updater and LocalItemName turn them into local names).
struct MapItemNames {
  std::string Evn, Ev0, Map, Blk;
};
// "Maps\" + name + ".evn" / ".ev0" / ".map", and the tile set's name up to its
// first "." followed by ".blk".
MapItemNames MapFileItems(std::string_view mapName, std::string_view chipset);
std::string BlkItemName(std::string_view chipset);

// The whole file; MapFileError when it is missing or unreadable.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

// Splits at CR, LF or CR LF; a line break at the very end opens no new line.
std::vector<std::string> SplitLines(std::string_view text);

// A whole decimal integer (optional sign, surrounding spaces allowed) that
// fits in 32 bits.
bool ParseDecimal32(std::string_view text, std::int32_t& value);

// ".ev0": the script lines. Normal form: the bytes less the last two, through
// the file key; plain form: the text itself.
std::vector<std::string> ReadEv0Lines(const std::vector<std::uint8_t>& bytes, bool plainData);

// One ".ev0" line: KK x "," y "," p "," n "=" text.
struct ScriptLine {
  bool Condition = false;  // KK is "CD"
  std::int32_t X = 0, Y = 0, Page = 0;
  std::string Text;  // everything after the first "=" that follows p
};
// MapFileError when the line does not have that form or x, y, p are not numbers.
ScriptLine ParseScriptLine(std::string_view line);

// The ".evn" text transform: character i (from 1) is stored as its code plus
// i times the multiplier, modulo 256.
std::string DecodeEvnText(std::string_view stored, int multiplier);
std::string EncodeEvnText(std::string_view text, int multiplier);

// One 344-byte record; length bytes above a field's capacity are cut to it.
TEventPage DecodeEventPage(const std::uint8_t* record, bool plainData);
// ".evn": every record to the end; MapFileError when the file ends inside one.
std::vector<TEventPage> ReadEventPages(const std::vector<std::uint8_t>& bytes, bool plainData);

// ".map" into `tiles` sized width x height. Normal form: 16-byte records, x
// outer; plain form: 4 numbers per cell, one per line, Col1 Col2 Ligne1 Ligne2.
// Extra records or lines are ignored.
void ReadMapTiles(const std::vector<std::uint8_t>& bytes, bool plainData, int width, int height, TTileGrid& tiles);
// Whether a ".map" file of `size` bytes can hold width x height cells; lets
// the loader refuse an absurd size before it sizes any grid.
bool MapFileCanHold(std::uint64_t size, bool plainData, int width, int height);

// ".blk": 2 planes of columns x rows bytes, plane outer, then column, then row.
void ReadChipsetBlocks(const std::vector<std::uint8_t>& bytes, int columns, int rows, TChipsetBlocks& blocks);

// The 32-bit sum, wrapping, of the CRC-32 of those files that exist; with
// `requireAll`, a missing or unreadable file raises MapFileError instead.
std::uint32_t SommeCrc(const std::vector<std::string>& paths, bool requireAll = false);

}  // namespace qm
