// The readers of a map's files in both forms: the same model written in the
// normal and the plain-data form reads back as the same map, field by field;
// the edge cases of the line grammar and of the page list; bad numbers and
// short files.
#include <gtest/gtest.h>

#include "client/world/map_events.h"
#include "client/world/map_files.h"
#include "qm_keys.h"
#include "tests/tools/map_fixtures.h"

namespace qm {
namespace {

using test::MapBreak;
using test::MapFiles;
using test::MapModel;
using test::SmallMapModel;

// Copies the characters of a built file into the byte vector that the readers take.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

struct ReadMap {
  TEventGrid Events;
  TTileGrid Tiles;
  TChipsetBlocks Blocks;
};

// The read steps of a map load over the files of `model`.
ReadMap ReadAll(const MapModel& model, bool plain, MapBreak fault = MapBreak::None) {
  // The four files (Ev0, Evn, Map, Blk) are built from the model in the chosen form, with the
  // fault injected if one is given.
  const test::MapFileSet f = MapFiles(model, plain, fault);
  const int w = model.Record.Largeur, h = model.Record.Hauteur;
  ReadMap out;
  // The script lines are read first but distributed only after AddEventPages, because
  // DistributeScriptLines throws for a cell that has no event yet.
  const auto lines = ReadEv0Lines(Bytes(f.Ev0), plain);
  AddEventPages(out.Events, w, h, ReadEventPages(Bytes(f.Evn), plain));
  DistributeScriptLines(out.Events, lines);
  ReadMapTiles(Bytes(f.Map), plain, w, h, out.Tiles);
  // The block grids are sized from the model's tile columns and rows, not from the map's width and
  // height.
  ReadChipsetBlocks(Bytes(f.Blk), model.TileColumns, model.TileRows, out.Blocks);
  return out;
}

// Compares every page field except the conditions and commands; callers check those separately
// through the cell.
void ExpectSamePage(const TEventPage& p, const test::PageFixture& e) {
  EXPECT_EQ(p.Name, e.Name);
  EXPECT_EQ(p.Chipset, e.Chipset);
  EXPECT_EQ(p.CaseX, e.CaseX);
  EXPECT_EQ(p.CaseY, e.CaseY);
  EXPECT_EQ(p.X, e.X);
  EXPECT_EQ(p.Y, e.Y);
  EXPECT_EQ(p.Visible, e.Visible);
  EXPECT_EQ(p.Bloquant, e.Bloquant);
  EXPECT_EQ(p.Transparent, e.Transparent);
  EXPECT_EQ(p.Mobile, e.Mobile);
  EXPECT_EQ(p.TypeAnim, e.TypeAnim);
  EXPECT_EQ(p.Direction, e.Direction);
  EXPECT_EQ(p.Vitesse, e.Vitesse);
  EXPECT_EQ(p.W, e.W);
  EXPECT_EQ(p.H, e.H);
  EXPECT_EQ(p.Couche, e.Couche);
  EXPECT_EQ(p.NumAnim, e.NumAnim);
}

// SmallMapModel is a 6×5 map with 4×4 blocks in two planes and events at (3,1), (5,4) and (0,0).
// Both forms must match it cell by cell.
TEST(MapFiles, BothFormsGiveTheModelsMap) {
  MapModel model = SmallMapModel();
  for (const bool plain : {false, true}) {
    SCOPED_TRACE(plain ? "plain-data form" : "normal form");
    const ReadMap m = ReadAll(model, plain);

    ASSERT_EQ(m.Tiles.Width(), 6);
    ASSERT_EQ(m.Tiles.Height(), 5);
    for (int x = 0; x < 6; ++x) {
      for (int y = 0; y < 5; ++y) {
        const test::TileFixture& e = model.Tile(x, y);
        const TMapTile& t = m.Tiles(x, y);
        EXPECT_EQ(t.Col1, e.Col1) << x << "," << y;
        EXPECT_EQ(t.Ligne1, e.Ligne1) << x << "," << y;
        EXPECT_EQ(t.Col2, e.Col2) << x << "," << y;
        EXPECT_EQ(t.Ligne2, e.Ligne2) << x << "," << y;
      }
    }
    for (int plane = 0; plane < 2; ++plane)
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_EQ(m.Blocks.Plane[plane](c, r), model.Block(plane, c, r));

    // The door: two pages with their lines; the chest and the guard: one page.
    const TEventCell& porte = m.Events(3, 1);
    ASSERT_EQ(porte.Pages.size(), 2u);
    ExpectSamePage(porte.Pages[0], model.Pages[0]);
    ExpectSamePage(porte.Pages[1], model.Pages[1]);
    // After a load, no page is current yet, and DejaLance holds one zero per page.
    EXPECT_EQ(porte.PageCourante, -1);
    EXPECT_EQ(porte.DejaLance, (std::vector<std::uint8_t>{0, 0}));
    EXPECT_EQ(porte.Conditions[0], (std::vector<std::string>{"Appuie sur bouton", "%Force% > 3"}));
    EXPECT_EQ(porte.Commandes[0], (std::vector<std::string>{"Message=Bonjour = salut", "Son=Sound\\porte.wav"}));
    EXPECT_EQ(porte.Conditions[1], (std::vector<std::string>{"Automatique"}));
    EXPECT_EQ(porte.Commandes[1], (std::vector<std::string>{"Teleport=Village,4,4"}));

    const TEventCell& coffre = m.Events(5, 4);
    ASSERT_EQ(coffre.Pages.size(), 1u);
    ExpectSamePage(coffre.Pages[0], model.Pages[2]);
    EXPECT_TRUE(coffre.Conditions[0].empty());
    // Everything after the first "=" that follows the page number.
    EXPECT_EQ(coffre.Commandes[0], (std::vector<std::string>{"Texte=a=b=\xE9t\xE9"}));

    ASSERT_EQ(m.Events(0, 0).Pages.size(), 1u);
    ExpectSamePage(m.Events(0, 0).Pages[0], model.Pages[3]);

    // Counting the cells that have pages shows that no page landed anywhere other than the three
    // expected cells.
    int withPages = 0;
    for (const auto& cell : m.Events.Cells()) withPages += cell.HasPages() ? 1 : 0;
    EXPECT_EQ(withPages, 3);
  }
}

// All 256 byte values go through the transform at every position. The stored text must differ from
// the input and decode back exactly.
TEST(MapFiles, TextTransformRoundTripsEveryByteAndPosition) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  const std::string stored = EncodeEvnText(all, keys::EvnTextMultiplier);
  EXPECT_NE(stored, all);
  EXPECT_EQ(DecodeEvnText(stored, keys::EvnTextMultiplier), all);
  // Character i moves by i times the multiplier: "A" at position 2 with 13 is 'A' + 26.
  EXPECT_EQ(EncodeEvnText("xA", 13)[1], static_cast<char>('A' + 26));
}

TEST(MapFiles, ScriptFileEdgeCases) {
  // Normal form: the last two bytes carry no text; two bytes hold no line.
  EXPECT_TRUE(ReadEv0Lines({0x12, 0x34}, false).empty());
  EXPECT_TRUE(ReadEv0Lines({}, false).empty());
  // Plain form: CR, LF and CR LF all end a line; a final break opens none.
  EXPECT_EQ(ReadEv0Lines(Bytes("a\rb\nc\r\nd\r\n"), true), (std::vector<std::string>{"a", "b", "c", "d"}));
  // SplitLines keeps the empty line between two LFs; only a final break opens no line.
  EXPECT_EQ(SplitLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));

  // A case with ok false must make ParseScriptLine throw MapFileError. Otherwise the parse must
  // give the listed condition flag, x, y, page and text. An upper-case "CD" marks a condition,
  // while "CM" and lower-case "cd" give command lines. The number after p is skipped.
  struct Case {
    std::string line;
    bool ok = false;
    bool condition = false;
    int x = 0, y = 0, p = 0;
    std::string text = {};
  } cases[] = {
      {"CD1,2,0,5=En contact", true, true, 1, 2, 0, "En contact"},
      {"CM10,20,3,0=a=b", true, false, 10, 20, 3, "a=b"},
      {"cd1,2,0,0=x", true, false, 1, 2, 0, "x"},    // letter case counts: a command line
      {"CD1,2,0,junk,7=t", true, true, 1, 2, 0, "t"},  // everything up to the "=" after p is skipped
      {"CD-1,2,0,0=t", true, true, -1, 2, 0, "t"},
      {"CD1,2,0,0=", true, true, 1, 2, 0, ""},
      {"CDx,2,0,0=t", false},
      {"CD1,,0,0=t", false},
      {"CD1,2,zero,0=t", false},
      {"CD1,2,0=t", false},        // no line number: the "=" is inside p
      {"CD1,2,0,0", false},        // no "="
      {"CD99999999999,2,0,0=t", false},
      {"", false},
      {"C", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    if (!c.ok) {
      EXPECT_THROW(ParseScriptLine(c.line), MapFileError);
      continue;
    }
    const ScriptLine l = ParseScriptLine(c.line);
    EXPECT_EQ(l.Condition, c.condition);
    EXPECT_EQ(l.X, c.x);
    EXPECT_EQ(l.Y, c.y);
    EXPECT_EQ(l.Page, c.p);
    EXPECT_EQ(l.Text, c.text);
  }
}

// Pages "first" and "second" sit at the cell of a. The page b belongs to another cell, and then
// "after" returns to the first cell. Only "after" is kept, and the conditions and DejaLance are
// cut to that one page, so a cell's pages restart when another cell's pages came between.
TEST(MapFiles, SplitCellKeepsOnlyThePagesAfterTheSplit) {
  MapModel model = SmallMapModel();
  test::PageFixture a = model.Pages[0], b = model.Pages[3];
  a.Conditions.clear();
  a.Commands.clear();
  b.Conditions.clear();
  b.Commands.clear();
  a.Name = "first";
  test::PageFixture a2 = a;
  a2.Name = "second";
  test::PageFixture a3 = a;
  a3.Name = "after";
  model.Pages = {a, a2, b, a3};
  for (const bool plain : {false, true}) {
    const ReadMap m = ReadAll(model, plain);
    const TEventCell& cell = m.Events(a.CaseX, a.CaseY);
    ASSERT_EQ(cell.Pages.size(), 1u);
    EXPECT_EQ(cell.Pages[0].Name, "after");
    EXPECT_EQ(cell.Conditions.size(), 1u);
    EXPECT_EQ(cell.DejaLance.size(), 1u);
  }
}

// The fault writes a length byte larger than the name field; the name still reads back as its 50
// characters.
TEST(MapFiles, LengthByteAboveTheFieldIsCutToIt) {
  MapModel model = SmallMapModel();
  model.Pages[0].Name = std::string(50, 'N');
  model.Pages[1].Name = model.Pages[0].Name;
  for (const bool plain : {false, true}) {
    const ReadMap m = ReadAll(model, plain, MapBreak::LongNameByte);
    EXPECT_EQ(m.Events(3, 1).Pages[0].Name, std::string(50, 'N'));
  }
}

// Appends extra tile records (including a non-number line in plain form) and three extra block
// bytes. Reading still succeeds, and the last real tile and block keep the model's value of 1.
TEST(MapFiles, ExtraTileRecordsAndBytesAreIgnored) {
  MapModel model = SmallMapModel();
  for (const bool plain : {false, true}) {
    test::MapFileSet f = MapFiles(model, plain);
    f.Map += plain ? std::string("7\n7\n7\n7\nnot a number\n") : std::string(40, '\x07');
    f.Blk += "\x01\x02\x03";
    TTileGrid tiles;
    ReadMapTiles(Bytes(f.Map), plain, 6, 5, tiles);
    EXPECT_EQ(tiles(5, 4).Col1, 1);
    TChipsetBlocks blocks;
    ReadChipsetBlocks(Bytes(f.Blk), 4, 4, blocks);
    EXPECT_EQ(blocks.Plane[1](3, 3), 1);
  }
}

// Each fault is tried only in the forms listed. Each one must make ReadAll throw MapFileError,
// whichever reader finds it.
TEST(MapFiles, BrokenFilesFail) {
  struct Case {
    MapBreak fault;
    bool plain;
  } cases[] = {
      {MapBreak::ShortEvn, false},     {MapBreak::ShortEvn, true},       {MapBreak::NonNumberX, false},
      {MapBreak::NonNumberX, true},    {MapBreak::MissingPage, false},   {MapBreak::MissingPage, true},
      {MapBreak::CellOutsideMap, false}, {MapBreak::LineOutsideMap, true}, {MapBreak::ShortMap, false},
      {MapBreak::ShortMap, true},      {MapBreak::ShortBlk, false},      {MapBreak::NonNumberTile, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    SCOPED_TRACE(c.plain);
    EXPECT_THROW(ReadAll(SmallMapModel(), c.plain, c.fault), MapFileError);
  }
}

// The 3×3 grid has no pages, so a line for (1,1) fails, and so does a line for x = -1, which lies
// outside the grid.
TEST(MapFiles, ScriptLineForACellWithoutEventFails) {
  TEventGrid grid;
  AddEventPages(grid, 3, 3, {});
  EXPECT_THROW(DistributeScriptLines(grid, {"CM1,1,0,0=x"}), MapFileError);
  EXPECT_THROW(DistributeScriptLines(grid, {"CM-1,0,0,0=x"}), MapFileError);
}

// The check compares the file size with width × height before any grid is sized. A 6×5 map has 30
// cells: in the normal form, 480 bytes (16 per cell) pass and 479 fail. In the plain form, 239
// bytes pass. A zero or negative dimension fails, and so does 32767×32767 with 1000 bytes.
TEST(MapFiles, MapSizeBoundsTheGridBeforeAnythingIsSized) {
  EXPECT_FALSE(MapFileCanHold(1000, false, 32767, 32767));
  EXPECT_FALSE(MapFileCanHold(1000, false, 0, 5));
  EXPECT_FALSE(MapFileCanHold(1000, true, -1, 5));
  EXPECT_TRUE(MapFileCanHold(16 * 30, false, 6, 5));
  EXPECT_FALSE(MapFileCanHold(16 * 30 - 1, false, 6, 5));
  EXPECT_TRUE(MapFileCanHold(8 * 30 - 1, true, 6, 5));
}

}  // namespace
}  // namespace qm
