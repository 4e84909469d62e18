/*
 * Turns the raw bytes of a map's files into script lines, event pages, tile grids and passability
 * planes, in either the normal or the plain-data form the caller's flag selects. ReadWholeFile
 * supplies the bytes, and each reader checks the size before it indexes. Short data or a bad
 * number raises MapFileError. SplitLines, ParseDecimal32 and TrimSpaces serve the text forms, and
 * SommeCrc sums file checksums apart from the readers.
 */
#include "client/world/map_files.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <memory>

#include "shared/byte_order.h"
#include "shared/crc32.h"
#include "shared/file_key.h"
#include "qm_keys.h"

namespace qm {
namespace {

// Only spaces and tabs are trimmed, so a number with a stray CR around it fails to parse.
std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A length-prefixed text in a field of `capacity` characters after the length byte.
std::string ReadFieldText(const std::uint8_t* field, std::size_t capacity) {
  // The first byte is the stored length: a length of 200 in a 50-character field yields 50
  // characters, so the read never passes field + capacity.
  std::size_t n = field[0];
  if (n > capacity) n = capacity;
  return std::string(reinterpret_cast<const char*>(field + 1), n);
}

}  // namespace

std::string BlkItemName(std::string_view chipset) {
  // With no dot, find gives npos and substr keeps the whole name: "town.png" and "town" both give
  // "town.blk", and "a.b.png" gives "a.blk".
  const auto dot = chipset.find('.');
  return std::string(chipset.substr(0, dot)) + ".blk";
}

MapItemNames MapFileItems(std::string_view mapName, std::string_view chipset) {
  const std::string base = "Maps\\" + std::string(mapName);
  return MapItemNames{base + ".evn", base + ".ev0", base + ".map", BlkItemName(chipset)};
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  struct stat st {};
  // stat with S_ISREG turns away a directory or other non-regular path before fopen; the size it
  // reports only presizes the buffer.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) throw MapFileError("Fichier absent : " + path);
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) throw MapFileError("Fichier illisible : " + path);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::uint8_t block[65536];
  // Reads 64 KiB blocks until one comes back short; ferror then tells a read error from a plain
  // end of file.
  for (;;) {
    const std::size_t got = std::fread(block, 1, sizeof block, f.get());
    bytes.insert(bytes.end(), block, block + got);
    if (got < sizeof block) {
      if (std::ferror(f.get())) throw MapFileError("Fichier illisible : " + path);
      break;
    }
  }
  return bytes;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // "a\r\nb\n" gives "a" and "b", and "a\n\nb" keeps the empty middle line. The CR of a CR LF
      // pair swallows the LF, so the pair opens no extra line.
      lines.emplace_back(text.substr(start, i - start));
      if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  // Text after the last break becomes a final line; empty text gives no lines.
  if (start < n) lines.emplace_back(text.substr(start));
  return lines;
}

bool ParseDecimal32(std::string_view text, std::int32_t& value) {
  text = TrimSpaces(text);
  // from_chars takes a leading '-' but not '+', so a '+' is dropped here. Overflow, or trailing
  // characters as in "12x", makes from_chars fail or stop short, and the call returns false with
  // value untouched.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  std::int32_t v = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 10);
  if (ec != std::errc() || ptr != text.data() + text.size()) return false;
  value = v;
  return true;
}

std::vector<std::string> ReadEv0Lines(const std::vector<std::uint8_t>& bytes, bool plainData) {
  // The plain form is split as it stands; the normal form is split after passing through XorBytes.
  if (plainData) return SplitLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return SplitLines(XorBytes(bytes));
}

ScriptLine ParseScriptLine(std::string_view line) {
  ScriptLine out;
  const auto bad = [&](const char* what) {
    return MapFileError(std::string(what) + " : " + std::string(line.substr(0, 80)));
  };
  // Two characters are needed for the kind: only "CD" marks a condition, and any other pair marks
  // a command.
  if (line.size() < 2) throw bad("Ligne de script invalide");
  out.Condition = line.substr(0, 2) == "CD";
  std::string_view rest = line.substr(2);
  std::int32_t* fields[3] = {&out.X, &out.Y, &out.Page};
  // X, Y and Page must each end at a comma. "CD3,4,0,1=Hi" gives X 3, Y 4, Page 0 and leaves
  // "1=Hi", whose text after '=' is "Hi". Error messages quote at most 80 characters of the line.
  for (std::int32_t* field : fields) {
    const auto comma = rest.find(',');
    if (comma == std::string_view::npos) throw bad("Ligne de script invalide");
    if (!ParseDecimal32(rest.substr(0, comma), *field)) throw bad("Nombre invalide dans la ligne de script");
    rest.remove_prefix(comma + 1);
  }
  const auto eq = rest.find('=');
  if (eq == std::string_view::npos) throw bad("Ligne de script invalide");
  out.Text = std::string(rest.substr(eq + 1));
  return out;
}

std::string DecodeEvnText(std::string_view stored, int multiplier) {
  std::string out(stored);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // The shift grows with the position and wraps at 256. With a multiplier of 3, the first
    // character loses 3 and the second loses 6. EncodeEvnText adds the same shift, so the two
    // functions undo each other.
    const unsigned shift = static_cast<unsigned>((i + 1) * static_cast<unsigned>(multiplier)) & 0xFFu;
    out[i] = static_cast<char>((static_cast<unsigned char>(out[i]) - shift) & 0xFFu);
  }
  return out;
}

std::string EncodeEvnText(std::string_view text, int multiplier) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const unsigned shift = static_cast<unsigned>((i + 1) * static_cast<unsigned>(multiplier)) & 0xFFu;
    out[i] = static_cast<char>((static_cast<unsigned char>(out[i]) + shift) & 0xFFu);
  }
  return out;
}

TEventPage DecodeEventPage(const std::uint8_t* r, bool plainData) {
  TEventPage p;
  // Name is a length byte at 0 with 50 characters after it, and Chipset a length byte at 51 with
  // 255. The text transform runs only in the normal form, after the length cap.
  p.Name = ReadFieldText(r + 0, kEventNameCapacity);
  p.Chipset = ReadFieldText(r + 51, kEventChipsetCapacity);
  if (!plainData) {
    p.Name = DecodeEvnText(p.Name, keys::EvnTextMultiplier);
    p.Chipset = DecodeEvnText(p.Chipset, keys::EvnTextMultiplier);
  }
  // All numbers are little-endian: four 32-bit values from 308, four flag bytes from 324, and
  // seven 16-bit values from 328 to 341.
  p.CaseX = ReadLE32(r + 308);
  p.CaseY = ReadLE32(r + 312);
  p.X = ReadLE32(r + 316);
  p.Y = ReadLE32(r + 320);
  p.Visible = r[324] != 0;
  p.Bloquant = r[325] != 0;
  p.Transparent = r[326] != 0;
  p.Mobile = r[327] != 0;
  p.TypeAnim = ReadLE16(r + 328);
  p.Direction = ReadLE16(r + 330);
  p.Vitesse = ReadLE16(r + 332);
  p.W = ReadLE16(r + 334);
  p.H = ReadLE16(r + 336);
  p.Couche = ReadLE16(r + 338);
  p.NumAnim = ReadLE16(r + 340);
  return p;
}

std::vector<TEventPage> ReadEventPages(const std::vector<std::uint8_t>& bytes, bool plainData) {
  // A size that is not a whole number of 344-byte records is refused before any record is read; an
  // empty file gives no pages.
  if (bytes.size() % kEventPageRecordSize != 0) throw MapFileError("Fichier .evn tronque");
  std::vector<TEventPage> pages;
  pages.reserve(bytes.size() / kEventPageRecordSize);
  for (std::size_t off = 0; off < bytes.size(); off += kEventPageRecordSize) {
    pages.push_back(DecodeEventPage(bytes.data() + off, plainData));
  }
  return pages;
}

bool MapFileCanHold(std::uint64_t size, bool plainData, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  // Width and height are positive here, so their product fits in 64 bits. For example, 20 x 15 =
  // 300 cells need at least 2399 bytes in plain form and 4800 in the normal form.
  const std::uint64_t cells = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  // Plain form: 4 numbers a cell, each at least one digit and all but the
  // last followed by a line break.
  const std::uint64_t least = plainData ? cells * 8 - 1 : cells * 16;
  return size >= least;
}

void ReadMapTiles(const std::vector<std::uint8_t>& bytes, bool plainData, int width, int height, TTileGrid& tiles) {
  if (!MapFileCanHold(bytes.size(), plainData, width, height)) throw MapFileError("Fichier .map trop court");
  tiles.Resize(width, height);
  if (!plainData) {
    const std::uint8_t* p = bytes.data();
    for (int x = 0; x < width; ++x) {
      // Records run x outer, y inner, the same order as the grid's index, and each holds Col1,
      // Ligne1, Col2, Ligne2.
      for (int y = 0; y < height; ++y, p += 16) {
        TMapTile& t = tiles(x, y);
        t.Col1 = ReadLE32(p);
        t.Ligne1 = ReadLE32(p + 4);
        t.Col2 = ReadLE32(p + 8);
        t.Ligne2 = ReadLE32(p + 12);
      }
    }
    return;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t pos = 0;
  // The next line of the text, without allocating: the file can be large.
  const auto nextNumber = [&](std::int32_t& v) {
    // Running out of text before all 4 x width x height numbers counts as a short file. An empty
    // line fails ParseDecimal32 and is reported with at most 40 of its characters.
    if (pos >= text.size()) throw MapFileError("Fichier .map trop court");
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    if (!ParseDecimal32(line, v)) throw MapFileError("Nombre invalide dans le fichier .map : " + std::string(line.substr(0, 40)));
    pos = end;
    // CR, LF and CR LF each end one line.
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  };
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      TMapTile& t = tiles(x, y);
      // The plain form lists both columns before both rows, unlike the normal form's order of
      // Col1, Ligne1, Col2, Ligne2.
      nextNumber(t.Col1);
      nextNumber(t.Col2);
      nextNumber(t.Ligne1);
      nextNumber(t.Ligne2);
    }
  }
}

void ReadChipsetBlocks(const std::vector<std::uint8_t>& bytes, int columns, int rows, TChipsetBlocks& blocks) {
  // Negative sizes become 0, giving empty planes that need no bytes.
  if (columns < 0) columns = 0;
  if (rows < 0) rows = 0;
  const std::size_t plane = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
  if (bytes.size() < 2 * plane) throw MapFileError("Fichier .blk trop court");
  const std::uint8_t* p = bytes.data();
  for (auto& g : blocks.Plane) {
    g.Resize(columns, rows);
    for (int c = 0; c < columns; ++c) {
      // Bytes fill plane 0 and then plane 1, column outer. With 8 columns and 4 rows, the first 32
      // bytes are plane 0 and byte 9 is its column 2, row 1; bytes past 64 are ignored.
      for (int r = 0; r < rows; ++r) g(c, r) = *p++;
    }
  }
}

std::uint32_t SommeCrc(const std::vector<std::string>& paths, bool requireAll) {
  std::uint32_t sum = 0;
  for (const auto& path : paths) {
    struct stat st {};
    // A path stat cannot see is skipped unless requireAll is set.
    if (::stat(path.c_str(), &st) != 0) {
      if (requireAll) throw MapFileError("Fichier absent : " + path);
      continue;
    }
    try {
      // The sum wraps modulo 2^32, as unsigned addition does. A std::exception from GetFileCrc32
      // is dropped unless requireAll is set, in which case its message is rethrown as
      // MapFileError.
      sum += GetFileCrc32(path);
    } catch (const std::exception& e) {
      if (requireAll) throw MapFileError(e.what());
    }
  }
  return sum;
}

}  // namespace qm
