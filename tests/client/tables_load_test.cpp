// The data tables and the class record: the record layouts against the
// fixture writer, loading through the file updater under the data prefix,
// the background records, the object reload and the checked look-ups.
#include <gtest/gtest.h>

#include "client/link/class_record.h"
#include "client/state/data_tables.h"
#include "tests/client/link_test_support.h"

namespace qm::test {
namespace {

// Views the string's characters as unsigned bytes so the record decoders can read a fixture
// record; the pointer is only valid while that string lives.
const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// Builds the shared sample tables with three maps, five background records, two objects, one
// monster and one spell; several tests write these out or turn them into server files.
TablesFixture Sample() {
  TablesFixture t;
  t.Maps = {{"Village", 1, 0, "Sound\\village.mid", "Chipset\\village.png", 40, 30},
            {"Grotte", 0, 1, "", "Chipset\\grotte.png", 25, 60},
            {"Col", 2, 5, "Sound\\vent.mid", "Chipset\\neige.png", 10, 12}};
  // Background numbers pick maps by index: 1 gives the cave to map 1, and 2 appears twice so the
  // later "col2" must win; 7 and -1 name no map, and map 0 gets no background.
  t.Fonds = {{1, "Fond\\grotte.png"}, {2, "Fond\\col1.png"}, {7, "Fond\\nulle-part.png"},
             {-1, "Fond\\negatif.png"}, {2, "Fond\\col2.png"}};
  // The name is split into two escapes so that the 'e' after 0xE9 is not read as more hex digits;
  // decoding must keep that non-ASCII byte as it is.
  ObjectFixture epee{"Ep\xE9\x65 courte", "Tranchante", 3, 1, 2, 150, 1, -2, 3, 4, 99, 7, 5, 20, 10, 6, 7, 8, 9, 10};
  ObjectFixture potion{"Potion", "Soigne", 0, 0, 0, 5};
  // Only the potion's life bonus is set past the name, description and first four numbers; the
  // updater test reads it back as 50 from the second object.
  potion.Vie = 50;
  t.Objects = {epee, potion};
  t.Monsters = {{"Loup", "Chipset\\loup.png", "Sound\\grogne.wav", "Sound\\aie.wav", "Sound\\magie.wav", 32, 48, true}};
  SpellFixture boule{"Boule de feu", "Brule", "Chipset\\feu.png", "Sound\\feu.wav", -4, 6, 32, 32, 128, 3, 12, 2, 15, 1, 9};
  t.Spells = {boule};
  return t;
}

// Each record goes through the fixture writer and back through its decoder, so every checked field
// proves the decoder reads it at the writer's offset. The map's background stays empty and its
// checksum -1 because the map record alone does not fill them.
TEST(TableRecords, DecodeEveryFieldAtItsOffset) {
  const TablesFixture t = Sample();
  const TCarte c = DecodeCarte(Bytes(MapRecord(t.Maps[2])));
  EXPECT_EQ(c.Nom, "Col");
  EXPECT_EQ(c.Zone, 2);
  EXPECT_EQ(c.Effect, 5);
  EXPECT_EQ(c.Musique, "Sound\\vent.mid");
  EXPECT_EQ(c.Chipset, "Chipset\\neige.png");
  EXPECT_EQ(c.Largeur, 10);
  EXPECT_EQ(c.Hauteur, 12);
  EXPECT_EQ(c.Fond, "");
  EXPECT_EQ(c.SommeCrc, -1);

  const TObjet o = DecodeObjet(Bytes(ObjectRecord(t.Objects[0])));
  EXPECT_EQ(o.Nom, "Ep\xE9\x65 courte");
  EXPECT_EQ(o.Description, "Tranchante");
  EXPECT_EQ(o.Classe, 3);
  EXPECT_EQ(o.Type, 1);
  EXPECT_EQ(o.Sort, 2);
  EXPECT_EQ(o.Prix, 150);
  EXPECT_EQ(o.Force, 1);
  EXPECT_EQ(o.Dext, -2);
  EXPECT_EQ(o.Constit, 3);
  EXPECT_EQ(o.Magie, 4);
  EXPECT_EQ(o.Dommages, 7);
  EXPECT_EQ(o.Defense, 5);
  EXPECT_EQ(o.Vie, 20);
  EXPECT_EQ(o.Mag, 10);
  EXPECT_EQ(o.ReqForce, 6);
  EXPECT_EQ(o.ReqDext, 7);
  EXPECT_EQ(o.ReqConstit, 8);
  EXPECT_EQ(o.ReqMagie, 9);
  EXPECT_EQ(o.ReqLvl, 10);

  const TMonstre m = DecodeMonstre(Bytes(MonsterRecord(t.Monsters[0])));
  EXPECT_EQ(m.Nom, "Loup");
  EXPECT_EQ(m.Chipset, "Chipset\\loup.png");
  EXPECT_EQ(m.SonAttaque, "Sound\\grogne.wav");
  EXPECT_EQ(m.SonBlessure, "Sound\\aie.wav");
  EXPECT_EQ(m.SonConcentration, "Sound\\magie.wav");
  EXPECT_EQ(m.LargeurFrame, 32);
  EXPECT_EQ(m.HauteurFrame, 48);
  EXPECT_TRUE(m.Bloquant);

  const TMagie s = DecodeMagie(Bytes(SpellRecord(t.Spells[0])));
  EXPECT_EQ(s.Nom, "Boule de feu");
  EXPECT_EQ(s.Animation, "Chipset\\feu.png");
  EXPECT_EQ(s.Son, "Sound\\feu.wav");
  EXPECT_EQ(s.AnimDX, -4);
  EXPECT_EQ(s.AnimDY, 6);
  EXPECT_EQ(s.AnimW, 32);
  EXPECT_EQ(s.AnimH, 32);
  EXPECT_EQ(s.AnimAlpha, 128);
  EXPECT_EQ(s.AnimCouche, 3);
  EXPECT_EQ(s.AnimDuree, 12);
  EXPECT_EQ(s.Genre, 2);
  EXPECT_EQ(s.CoutMana, 15);
  EXPECT_EQ(s.ModeCible, 1);
  EXPECT_EQ(s.AnimLanceur, 9);

  // Seven values fill Autres; checking the last one, 7, shows the whole array lands in place
  // before the coefficients that follow it.
  ClassFixture cf{"Mage", 30, -1, 25, {1, 2, 3, 4, 5, 6, 7}, 2, 3, 4, 5, 6};
  const TClasse k = DecodeClasse(Bytes(ClassRecord(cf)));
  EXPECT_EQ(k.Nom, "Mage");
  EXPECT_EQ(k.MaxForce, 30);
  EXPECT_EQ(k.MaxDext, -1);
  EXPECT_EQ(k.MaxConstit, 25);
  EXPECT_EQ(k.Autres[6], 7);
  EXPECT_EQ(k.CoefAttaque, 2);
  EXPECT_EQ(k.CoefMagMax, 6);
}

// A stored length longer than its field is cut to the field: a length byte of 200 in the
// 50-character name gives 50 characters. A 300-character class name gives 255, the most a one-byte
// length can hold. With a three-byte field whose length byte says 5, only the two bytes after it
// ("ab") are read.
TEST(TableRecords, TextsAreCutToTheirField) {
  std::string rec = MapRecord({std::string(50, 'n')});
  rec[0] = static_cast<char>(200);  // a length byte beyond the field
  EXPECT_EQ(DecodeCarte(Bytes(rec)).Nom.size(), 50u);
  std::string cls = ClassRecord({std::string(300, 'c')});
  EXPECT_EQ(DecodeClasse(Bytes(cls)).Nom.size(), 255u);
  EXPECT_EQ(ReadShortString(Bytes(std::string("\x05" "ab", 3)), 3), "ab");
}

// WriteTables puts the sample into the SDL_* files. The background file only fills Fond on maps it
// names, and an empty background file leaves every map without one.
TEST(TableFiles, BackgroundsPartialRecordsAndMissingFiles) {
  TempDir dir;
  TablesFixture t = Sample();
  WriteTables(dir.Path(), t);
  auto maps = ReadMapTable(dir / "SDL_Project.dll");
  ReadFondTable(dir / "SDL_Static.dll", maps);
  ASSERT_EQ(maps.size(), 3u);
  EXPECT_EQ(maps[0].Fond, "");
  EXPECT_EQ(maps[1].Fond, "Fond\\grotte.png");
  EXPECT_EQ(maps[2].Fond, "Fond\\col2.png");  // the later record wins; the others name no map

  t.Fonds.clear();
  WriteTables(dir.Path(), t);
  maps = ReadMapTable(dir / "SDL_Project.dll");
  ReadFondTable(dir / "SDL_Static.dll", maps);
  for (const auto& m : maps) EXPECT_EQ(m.Fond, "");

  // A record followed by ten stray bytes is not a whole number of records, so reading throws
  // TableError. A missing file throws as well, but an empty file is simply a table of zero
  // records.
  WriteFile(dir / "SDL_Object.dll", ObjectRecord({"a"}) + std::string(10, 'x'));
  EXPECT_THROW(ReadObjectTable(dir / "SDL_Object.dll"), TableError);
  EXPECT_THROW(ReadMagicTable(dir / "absent.dll"), TableError);
  // The comma operator writes the empty file first and then passes its path to the reader.
  EXPECT_TRUE(ReadMonsterTable((WriteFile(dir / "vide.dll", ""), dir / "vide.dll")).empty());
}

// Object and spell numbers count from 1 (1 to size), while map numbers count from 0 (0 to size
// minus 1). Zero, negatives, numbers past the end and the 16-bit extremes all give null instead of
// an out-of-range read.
TEST(TableLookups, NumbersOutsideTheTablesGiveNone) {
  DataTables t;
  t.ObjectList.resize(3);
  t.ObjectList[0].Nom = "premier";
  t.MagicList.resize(1);
  t.MapList.resize(2);
  EXPECT_EQ(ObjectByNumber(t, 1)->Nom, "premier");
  EXPECT_NE(ObjectByNumber(t, 3), nullptr);
  for (int n : {0, -1, 4, 32767, -32768}) EXPECT_EQ(ObjectByNumber(t, n), nullptr) << n;
  EXPECT_NE(SpellByNumber(t, 1), nullptr);
  for (int n : {0, 2, -5}) EXPECT_EQ(SpellByNumber(t, n), nullptr) << n;
  EXPECT_NE(MapByNumber(t, 0), nullptr);
  EXPECT_EQ(MapByNumber(t, 2), nullptr);
  EXPECT_EQ(MapByNumber(t, -1), nullptr);
}

// Serves the shared LinkWorld over a loopback link. Start must run before Source, because Source
// bundles the connected link, the client folder, the poll step, the prefix "Monde1" and the fake
// clock.
class TablesLinkTest : public LinkTest {
 protected:
  std::shared_ptr<LinkWorld> world = std::make_shared<LinkWorld>();
  void Start() {
    server.Run(ServeLink(world));
    Connect();
  }
  TableSource Source() { return TableSource{*g->Link, g->AppDir, g->Poll, "Monde1", clock}; }
};

// Server files are named by the prefix plus an extension, but local copies live under the SDL_*
// names and no server-named file is left behind. The first load downloads all five files in a
// fixed order. The second load sends a single checksum request listing the same five names, each
// followed by '|'.
TEST_F(TablesLinkTest, LoadsThroughTheUpdaterUnderThePrefixedNames) {
  for (auto& [item, bytes] : ServerTableFiles(Sample(), "Monde1")) world->Files[item] = bytes;
  Start();
  DataTables tables;
  LoadDataFiles(tables, Source());
  ASSERT_EQ(tables.MapList.size(), 3u);
  EXPECT_EQ(tables.MapList[2].Fond, "Fond\\col2.png");
  ASSERT_EQ(tables.ObjectList.size(), 2u);
  EXPECT_EQ(tables.ObjectList[1].Vie, 50);
  EXPECT_EQ(tables.MonsterList.at(0).Nom, "Loup");
  EXPECT_EQ(tables.MagicList.at(0).CoutMana, 15);
  for (const char* f : {"SDL_Project.dll", "SDL_Static.dll", "SDL_Object.dll", "SDL_Mn.dll", "SDL_Magic.dll"}) {
    EXPECT_TRUE(FileExists(dir / f)) << f;
  }
  for (const char* f : {"Monde1.prjc", "Monde1.obj", "Monde1.mon", "Monde1.magc", "Monde1.prjs"}) {
    EXPECT_FALSE(FileExists(dir / f)) << f;
  }
  // Again: all current, one checksum request and no download.
  LoadDataFiles(tables, Source());
  EXPECT_EQ(tables.MapList.size(), 3u);
  Finish();
  EXPECT_EQ(server.Received(),
            (std::vector<std::string>{"do:Monde1.prjc", "do:Monde1.obj", "do:Monde1.mon", "do:Monde1.magc",
                                      "do:Monde1.prjs", "ck:Monde1.prjc|Monde1.obj|Monde1.mon|Monde1.magc|Monde1.prjs|"}));
}

// Each reload sends a checksum request for the object file and then downloads it. A good copy
// replaces the table, while a copy with three stray bytes makes the reload return false, keep the
// earlier table and log under "ReloadObjets".
TEST_F(TablesLinkTest, ReloadObjetsSwapsOnlyOnSuccess) {
  TablesFixture t = Sample();
  WriteTables(dir.Path(), t);
  world->Files["Monde1.obj"] = ObjectRecord({"Nouveau"});
  Start();
  DataTables tables;
  tables.ObjectList = ReadObjectTable(dir / "SDL_Object.dll");
  ASSERT_TRUE(ReloadObjets(tables, Source()));
  ASSERT_EQ(tables.ObjectList.size(), 1u);
  EXPECT_EQ(tables.ObjectList[0].Nom, "Nouveau");
  // The server's copy is now broken: the old table stays and the failure is logged.
  world->Files["Monde1.obj"] = ObjectRecord({"Casse"}) + "xyz";
  EXPECT_FALSE(ReloadObjets(tables, Source()));
  ASSERT_EQ(tables.ObjectList.size(), 1u);
  EXPECT_EQ(tables.ObjectList[0].Nom, "Nouveau");
  EXPECT_TRUE(Logged("ReloadObjets"));
  Finish();
  EXPECT_EQ(server.Received(), (std::vector<std::string>{"ck:Monde1.obj|", "do:Monde1.obj", "ck:Monde1.obj|",
                                                         "do:Monde1.obj"}));
}

// A prefix containing "../" is refused with TableError before any message is sent, and the
// existing map list keeps its size.
TEST_F(TablesLinkTest, ABadPrefixLoadsNothing) {
  Start();
  DataTables tables;
  tables.MapList.resize(1);
  EXPECT_THROW(LoadDataFiles(tables, TableSource{*g->Link, g->AppDir, g->Poll, "../x", clock}), TableError);
  EXPECT_EQ(tables.MapList.size(), 1u);
  Finish();
  EXPECT_TRUE(server.Received().empty());
}

// The server sends the class record in 100-byte pieces, and ReadClasse ("13:26") must gather them
// all. The "OK" reply to the next message shows no byte of the record was left unread.
TEST_F(TablesLinkTest, ClassRecordArrivingInPieces) {
  world->Classe = {"Guerrier", 50, 40, -1, {}, 3, 2, 4, 5, 1};
  world->ClassPiece = 100;
  Start();
  const TClasse c = ReadClasse(*g->Link, 26);
  EXPECT_EQ(c.Nom, "Guerrier");
  EXPECT_EQ(c.MaxForce, 50);
  EXPECT_EQ(c.MaxConstit, -1);
  EXPECT_EQ(c.CoefVieMax, 5);
  EXPECT_EQ(c.CoefMagMax, 1);
  // Nothing of the record is left over for the next read.
  g->Link->SendMsg("66:0");
  EXPECT_EQ(g->Link->ReadMsg(), "OK");
  Finish();
  EXPECT_EQ(server.Received()[0], "13:26");
}

}  // namespace
}  // namespace qm::test
