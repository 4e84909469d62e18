/*
 * Builds a map's four files from a MapModel in memory, byte by byte. PageRecord packs each event
 * page into a 344-byte ".evn" record, ScriptLines turns each page's conditions and commands into
 * numbered "CD"/"CM" lines for ".ev0", and MapFiles lays out the tile numbers for ".map" and the
 * passability bytes for ".blk", damaging one file when a MapBreak asks for it. MapServerFiles adds
 * the tile-set and background PNGs under their item names, WriteMapFiles stores the whole set in a
 * client folder, and AddMapTables puts the map's records into the tables. The normal form masks
 * ".evn" text and ".ev0" bytes with values from qm_keys.h; the plain-data form leaves them as
 * written.
 */
#include "tests/tools/map_fixtures.h"

#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "qm_keys.h"
#include "shared/file_names.h"
#include "tests/tools/picture_fixtures.h"
#include "tests/tools/record_bytes.h"
#include "tests/tools/temp_dir.h"

namespace qm::test {
namespace {

// Four bytes holding v as Put32 stores it at offset 0; the binary ".map" form is built from these.
std::string Le32(std::int32_t v) {
  std::string s(4, '\0');
  Put32(s, 0, v);
  return s;
}

// Character i (from 1) stored as its code plus i times the multiplier.
std::string EvnText(const std::string& text, bool plainData) {
  // The plain-data form keeps names unchanged; otherwise the sum is taken modulo 256, so a high
  // byte wraps around instead of leaving the char range.
  if (plainData) return text;
  std::string out = text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<char>((static_cast<unsigned>(static_cast<unsigned char>(out[i])) +
                                (i + 1) * static_cast<unsigned>(keys::EvnTextMultiplier)) &
                               0xFF);
  }
  return out;
}

// A text field `width` wide: the length byte, then as many characters as fit.
void PutField(std::string& rec, std::size_t at, std::size_t width, const std::string& stored, int lengthByte) {
  // The length byte comes from the caller rather than from `stored`, so LongNameByte can claim 200
  // while the loop still copies at most width - 1 characters (50 for the name field); bytes past
  // the text keep whatever the record already held.
  rec[at] = static_cast<char>(lengthByte);
  for (std::size_t i = 0; i < stored.size() && i + 1 < width; ++i) rec[at + 1 + i] = stored[i];
}

std::string PageRecord(const PageFixture& p, bool plainData, int nameLengthByte) {
  // Layout: name field at 0 (51 wide), chipset field at 51 (256 wide, ending at 306), four 32-bit
  // positions at 308..323, four flag bytes at 324..327, seven 16-bit values at 328..341; bytes
  // 307, 342 and 343 keep the pad byte.
  std::string r(344, kPadByte);
  PutField(r, 0, 51, EvnText(p.Name, plainData), nameLengthByte);
  PutField(r, 51, 256, EvnText(p.Chipset, plainData), static_cast<int>(p.Chipset.size()));
  Put32(r, 308, p.CaseX);
  Put32(r, 312, p.CaseY);
  Put32(r, 316, p.X);
  Put32(r, 320, p.Y);
  r[324] = p.Visible ? 1 : 0;
  r[325] = p.Bloquant ? 1 : 0;
  r[326] = p.Transparent ? 1 : 0;
  r[327] = p.Mobile ? 1 : 0;
  Put16(r, 328, p.TypeAnim);
  Put16(r, 330, p.Direction);
  Put16(r, 332, p.Vitesse);
  Put16(r, 334, p.W);
  Put16(r, 336, p.H);
  Put16(r, 338, p.Couche);
  Put16(r, 340, p.NumAnim);
  return r;
}

// Line("CD", 3, 1, 0, 1, c) gives "CD3,1,0,1=" followed by c: kind, cell x, cell y, page within
// the cell, line within the page; the text may hold '=' itself.
std::string Line(const char* kind, std::int32_t x, std::int32_t y, int page, int n, const std::string& text) {
  return std::string(kind) + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(page) + "," +
         std::to_string(n) + "=" + text;
}

// The page number of each model page within its cell: a page on another cell
// than the page before it starts the count again.
std::vector<int> PageNumbers(const MapModel& m) {
  std::vector<int> numbers;
  for (std::size_t i = 0; i < m.Pages.size(); ++i) {
    // Only neighbours are compared, so pages of one cell must sit next to each other in Pages; in
    // SmallMapModel porte and porte2 on (3,1) get 0 and 1, coffre and garde each get 0.
    const bool sameCell = i > 0 && m.Pages[i].CaseX == m.Pages[i - 1].CaseX && m.Pages[i].CaseY == m.Pages[i - 1].CaseY;
    numbers.push_back(sameCell ? numbers.back() + 1 : 0);
  }
  return numbers;
}

std::string PngBytes(const IndexedPicture* indexed, const RgbPicture* rgb) {
  char path[] = "/tmp/qm-map-fixture-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) throw std::runtime_error("cannot create a temporary file");
  ::close(fd);
  if (indexed) WritePng(path, *indexed);
  if (rgb) WritePng(path, *rgb);
  std::string bytes = ReadFile(path);
  std::remove(path);
  return bytes;
}

}  // namespace

std::vector<std::string> ScriptLines(const MapModel& m) {
  std::vector<std::string> lines;
  const std::vector<int> numbers = PageNumbers(m);
  for (std::size_t i = 0; i < m.Pages.size(); ++i) {
    const PageFixture& p = m.Pages[i];
    int n = 0;
    for (const auto& c : p.Conditions) lines.push_back(Line("CD", p.CaseX, p.CaseY, numbers[i], n++, c));
    for (const auto& c : p.Commands) lines.push_back(Line("CM", p.CaseX, p.CaseY, numbers[i], n++, c));
  }
  return lines;
}

// Every cell gets ground tile column 1, row 1 and upper tile (0,0); both passability planes are
// all 1, sized from the tile set's current TileColumns and TileRows, so changing those afterwards
// leaves Blocks at the old size.
MapModel PlainMapModel(const std::string& name, int w, int h) {
  MapModel m;
  m.Record.Nom = name;
  // The tile set is named after the map, e.g. "Chipset\Village.png", from which BlkItem makes
  // "Chipset\Village.blk".
  m.Record.Chipset = "Chipset\\" + name + ".png";
  m.Record.Largeur = static_cast<std::int16_t>(w);
  m.Record.Hauteur = static_cast<std::int16_t>(h);
  m.Tiles.assign(static_cast<std::size_t>(w) * h, TileFixture{1, 1, 0, 0});
  m.Blocks.assign(static_cast<std::size_t>(2) * m.TileColumns * m.TileRows, 1);
  return m;
}

MapModel SmallMapModel(const std::string& name) {
  MapModel m = PlainMapModel(name, 6, 5);
  m.Record.Musique = "Sound\\village.mid";
  m.Block(0, 2, 0) = 0;  // ground tile (3, 1) blocks
  m.Block(1, 1, 1) = 0;  // upper tile (2, 2) blocks
  // Tile (4,2) takes another ground tile; cells (1,3) and (2,1) get an upper-layer tile; (0,4)
  // takes ground tile (4,4).
  m.Tile(4, 2) = {3, 1, 0, 0};
  m.Tile(1, 3) = {1, 1, 2, 2};
  m.Tile(2, 1) = {1, 1, 2, 1};
  m.Tile(0, 4) = {4, 4, 0, 0};

  // porte and porte2 sit on the same cell and follow each other in Pages, so they are written as
  // pages 0 and 1 of cell (3,1).
  PageFixture porte;
  porte.Name = "Porte";
  porte.Chipset = "Chipset\\porte.png";
  porte.CaseX = 3;
  porte.CaseY = 1;
  porte.X = 32;
  porte.Y = 48;
  porte.Bloquant = true;
  porte.Conditions = {"Appuie sur bouton", "%Force% > 3"};
  // Script texts hold '=' themselves, so each written line carries more than one '='.
  porte.Commands = {"Message=Bonjour = salut", "Son=Sound\\porte.wav"};
  PageFixture porte2 = porte;
  porte2.Bloquant = false;
  porte2.Visible = false;
  porte2.TypeAnim = 1;
  porte2.Direction = 2;
  porte2.Vitesse = 3;
  porte2.W = 24;
  porte2.H = 32;
  porte2.NumAnim = 1;
  porte2.Conditions = {"Automatique"};
  porte2.Commands = {"Teleport=Village,4,4"};

  PageFixture coffre;
  coffre.Name = "Coffre dor\xE9";
  coffre.Chipset = "Chipset\\coffre.png";
  coffre.CaseX = 5;
  coffre.CaseY = 4;
  coffre.TypeAnim = 3;
  coffre.Bloquant = true;
  coffre.Couche = 2;
  coffre.Transparent = true;
  coffre.Mobile = true;
  coffre.Commands = {"Texte=a=b=\xE9t\xE9"};

  PageFixture garde;
  garde.Name = "Gard\xE9";
  garde.Chipset = "Chipset\\gard\xE9.png";
  garde.CaseX = 0;
  garde.CaseY = 0;
  garde.TypeAnim = 2;
  garde.Bloquant = true;
  // garde carries negative Direction and X, so the signed 16- and 32-bit fields are written with
  // negative values.
  garde.Direction = -1;
  garde.X = -16;

  m.Pages = {porte, porte2, coffre, garde};
  return m;
}

MapFileSet MapFiles(const MapModel& m, bool plainData, MapBreak fault) {
  MapFileSet f;
  const int w = m.Record.Largeur, h = m.Record.Hauteur;

  // ".evn"
  std::vector<PageFixture> pages = m.Pages;
  if (fault == MapBreak::CellOutsideMap) {
    PageFixture outside;
    // One column past the last one (x = 6 on a 6 x 5 map); this page lives only in the copied
    // list, so ScriptLines writes no line for it.
    outside.CaseX = w;
    outside.CaseY = 0;
    pages.push_back(outside);
  }
  for (std::size_t i = 0; i < pages.size(); ++i) {
    int lengthByte = static_cast<int>(pages[i].Name.size());
    if (fault == MapBreak::LongNameByte && i == 0) lengthByte = 200;
    f.Evn += PageRecord(pages[i], plainData, lengthByte);
  }
  // Cutting 100 bytes leaves the last record 244 of its 344 bytes long.
  if (fault == MapBreak::ShortEvn) f.Evn.resize(f.Evn.size() - 100);

  // ".ev0"
  std::vector<std::string> lines = ScriptLines(m);
  // The x number gets an 'x' before it, e.g. "CDx3,1,0,0=..."; a first line of kind CM also
  // becomes "CDx".
  if (fault == MapBreak::NonNumberX && !lines.empty()) lines[0] = "CDx" + lines[0].substr(2);
  if (fault == MapBreak::MissingPage && !m.Pages.empty()) {
    // Page 9 on the first page's cell, more pages than any cell of SmallMapModel has.
    lines.push_back(Line("CM", m.Pages[0].CaseX, m.Pages[0].CaseY, 9, 0, "Message=perdu"));
  }
  // x = w + 3, e.g. 9 on a 6-wide map.
  if (fault == MapBreak::LineOutsideMap) lines.push_back(Line("CM", w + 3, 0, 0, 0, "Message=dehors"));
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Plain form joins lines with "\n", normal form with "\r\n"; each then gets one more
    // terminator, and a plain file without lines stays empty.
    if (i > 0) text += plainData ? "\n" : "\r\n";
    text += lines[i];
  }
  if (plainData) {
    f.Ev0 = lines.empty() ? std::string() : text + "\n";
  } else {
    // Two trailing bytes that carry no text, then the whole through the key
    // from its first byte, cycling over its bytes 0..253.
    f.Ev0 = text + "\r\n";
    // k goes back to 0 after 253, so file byte 254 uses key byte 0 again.
    std::size_t k = 0;
    for (char& c : f.Ev0) {
      c = static_cast<char>(static_cast<std::uint8_t>(c) ^ keys::FileKey[k]);
      if (++k == 254) k = 0;
    }
  }

  // ".map"
  if (plainData) {
    // One number per line, four per cell in the order Col1, Col2, Ligne1, Ligne2, cells x outer
    // then y, so a 6 x 5 map gives 120 lines.
    std::vector<std::string> numbers;
    for (int x = 0; x < w; ++x) {
      for (int y = 0; y < h; ++y) {
        const TileFixture& t = m.Tiles[static_cast<std::size_t>(x) * h + y];
        for (std::int32_t v : {t.Col1, t.Col2, t.Ligne1, t.Ligne2}) numbers.push_back(std::to_string(v));
      }
    }
    // ShortMap drops the last cell's Ligne2 line; NonNumberTile replaces the middle line, index 60
    // of 120 for 6 x 5.
    if (fault == MapBreak::ShortMap) numbers.pop_back();
    if (fault == MapBreak::NonNumberTile) numbers[numbers.size() / 2] = "abc";
    for (const auto& n : numbers) f.Map += n + "\n";
  } else {
    for (int x = 0; x < w; ++x) {
      for (int y = 0; y < h; ++y) {
        const TileFixture& t = m.Tiles[static_cast<std::size_t>(x) * h + y];
        // Each binary cell record is 16 bytes in the order Col1, Ligne1, Col2, Ligne2, unlike the
        // plain form's order.
        f.Map += Le32(t.Col1) + Le32(t.Ligne1) + Le32(t.Col2) + Le32(t.Ligne2);
      }
    }
    // The binary form loses the whole last cell record.
    if (fault == MapBreak::ShortMap) f.Map.resize(f.Map.size() - 16);
  }

  // ".blk"
  f.Blk.assign(m.Blocks.begin(), m.Blocks.end());
  if (fault == MapBreak::ShortBlk) f.Blk.pop_back();
  return f;
}

std::string EvnItem(const MapModel& m) { return "Maps\\" + m.Record.Nom + ".evn"; }
std::string Ev0Item(const MapModel& m) { return "Maps\\" + m.Record.Nom + ".ev0"; }
std::string MapItem(const MapModel& m) { return "Maps\\" + m.Record.Nom + ".map"; }
std::string BlkItem(const MapModel& m) {
  const std::string& c = m.Record.Chipset;
  // Cut at the first '.'; a name without one keeps its whole text, since find returns npos and
  // substr takes the rest.
  return c.substr(0, c.find('.')) + ".blk";
}

std::map<std::string, std::string> MapServerFiles(const MapModel& m, bool plainData, MapBreak fault) {
  const MapFileSet f = MapFiles(m, plainData, fault);
  std::map<std::string, std::string> files = {
      {EvnItem(m), f.Evn}, {Ev0Item(m), f.Ev0}, {MapItem(m), f.Map}, {BlkItem(m), f.Blk}};
  // The tile-set PNG is 16 pixels per tile (64 x 64 for 4 x 4) and goes under Record.Chipset; a
  // background becomes a one-colour 40 x 30 RGB PNG.
  const IndexedPicture tiles = TileSet(m.TileColumns, m.TileRows);
  files[m.Record.Chipset] = PngBytes(&tiles, nullptr);
  if (!m.Fond.empty()) {
    RgbPicture fond(40, 30);
    fond.Fill(0, 0, 40, 30, Rgb{200, 100, 50});
    files[m.Fond] = PngBytes(nullptr, &fond);
  }
  return files;
}

void WriteMapFiles(const std::string& dir, const MapModel& m, bool plainData, MapBreak fault) {
  // Each item is written to dir plus EnleveAccents of its name, the backslash staying inside the
  // file name.
  for (const auto& [item, bytes] : MapServerFiles(m, plainData, fault)) WriteFile(dir + EnleveAccents(item), bytes);
}

void AddMapTables(TablesFixture& tables, const MapModel& m, std::int32_t number) {
  // Maps grows so that index `number` exists, gaps holding default records; each call appends a
  // Fond record, so two calls for one map add two.
  if (tables.Maps.size() <= static_cast<std::size_t>(number)) tables.Maps.resize(static_cast<std::size_t>(number) + 1);
  tables.Maps[static_cast<std::size_t>(number)] = m.Record;
  if (!m.Fond.empty()) tables.Fonds.push_back(FondFixture{number, m.Fond});
}

}  // namespace qm::test
