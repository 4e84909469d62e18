// Readmap against the test server over loopback, in a temporary client
// folder: the first load fetches the map's files and stores their checksum
// sum; an unchanged map is not fetched again (except in the plain-data form,
// checked at every load); a changed or missing file; an unknown map; the
// state the load resets; broken files and unsafe names.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/scene/map_loading.h"
#include "client/world/map_files.h"
#include "qm_keys.h"
#include "shared/crc32.h"
#include "shared/item_names.h"
#include "tests/client/link_test_support.h"
#include "tests/server/map_scenarios.h"
#include "tests/tools/map_fixtures.h"

namespace qm {
namespace {

using test::MapWorld;
using test::MapBreak;
using test::MapModel;

// Seeds the CRC with all ones and inverts the result, the usual CRC-32 finish. The value can then
// be added up like the sum the loader stores.
std::uint32_t Crc(const std::string& bytes) {
  return UpdateCrc32(0xFFFFFFFFu, bytes.data(), bytes.size()) ^ 0xFFFFFFFFu;
}

// rfind(head, 0) == 0 is a prefix test. With from set to a count of messages taken earlier, only
// the messages of a later load are kept. For example, from = before skips everything the first
// Readmap sent.
std::vector<std::string> Starting(const std::vector<std::string>& all, const std::string& head, std::size_t from = 0) {
  std::vector<std::string> out;
  for (std::size_t i = from; i < all.size(); ++i)
    if (all[i].rfind(head, 0) == 0) out.push_back(all[i]);
  return out;
}

class MapLoadTest : public test::LinkTest {
 protected:
  // Swaps the world's sound, music and refresh services for recorders. Tests can then count what a
  // load started or stopped without any audio.
  void SetUp() override {
    LinkTest::SetUp();
    world.Services.PlayMusic = [this](const std::string& n) { music.push_back(n); };
    world.Services.StartRainSound = [this] { ++rainStarts; };
    world.Services.StopRainSound = [this] { ++rainStops; };
    world.Services.RefreshEvents = [this] { ++refreshes; };
  }
  // Frees the pictures the loads left in world before the base fixture tears down its own state.
  void TearDown() override {
    FreeMapPictures(world);
    LinkTest::TearDown();
  }

  // The map table of the client, written and read back as the tables are.
  void UseMaps(const std::vector<MapModel>& models) {
    // Map i of the list gets table index i, so the first model becomes map number 0.
    test::TablesFixture t;
    for (std::size_t i = 0; i < models.size(); ++i) test::AddMapTables(t, models[i], static_cast<std::int32_t>(i));
    test::WriteTables(dir.Path(), t);
    // ReadFondTable is handed the list just read, so it has to run after ReadMapTable.
    g->Tables.MapList = ReadMapTable(dir / "SDL_Project.dll");
    ReadFondTable(dir / "SDL_Static.dll", g->Tables.MapList);
  }

  // plain chooses which file form the server holds. The returned world lets a test read the
  // server's files and the repositions it logged.
  std::shared_ptr<MapWorld> Serve(const std::vector<MapModel>& models, bool plain) {
    auto w = std::make_shared<MapWorld>();
    for (const auto& m : models) test::AddMap(*w, m, plain);
    server.Run(test::ServeMaps(w));
    Connect();
    return w;
  }

  // Only the four files that are checksummed enter the sum; the tile picture and the music do not.
  // The uint32 additions wrap modulo 2^32, which is why the tests cast SommeCrc before comparing.
  std::uint32_t ServerSum(const MapWorld& w, const MapModel& m) {
    return Crc(w.Files.at(test::EvnItem(m))) + Crc(w.Files.at(test::Ev0Item(m))) +
           Crc(w.Files.at(test::MapItem(m))) + Crc(w.Files.at(test::BlkItem(m)));
  }

  WorldState world;
  // Each name passed to PlayMusic, in call order.
  std::vector<std::string> music;
  int rainStarts = 0, rainStops = 0, refreshes = 0;
};

TEST_F(MapLoadTest, FirstLoadFetchesTheFilesAndASecondLoadFetchesNothing) {
  const MapModel village = test::SmallMapModel("Village");
  UseMaps({village});
  auto w = Serve({village}, false);

  Readmap(*g, world, "Village");
  ASSERT_FALSE(g->Quitter);
  const auto first = server.Received();
  // Nothing was present: no checksum request, one download per file.
  EXPECT_TRUE(Starting(first, "ck:").empty());
  // The four checksummed files come first, then the picture and the music: six downloads in all.
  EXPECT_EQ(Starting(first, "do:"),
            (std::vector<std::string>{"do:Maps\\Village.evn", "do:Maps\\Village.ev0", "do:Maps\\Village.map",
                                      "do:Chipset\\Village.blk", "do:Chipset\\Village.png",
                                      "do:Sound\\village.mid"}));
  // SommeCrc is signed, so it is compared through a uint32 cast against the wrapped server sum.
  EXPECT_EQ(static_cast<std::uint32_t>(g->Tables.MapList[0].SommeCrc), ServerSum(*w, village));
  EXPECT_EQ(test::ReadFile(dir / "Maps\\Village.ev0"), w->Files.at("Maps\\Village.ev0"));

  // Village is the only map in the table, so its index is 0.
  EXPECT_EQ(g->Joueur.MapNumber, 0);
  EXPECT_EQ(world.ZoneType, 1);
  EXPECT_FALSE(world.MapLoading);
  EXPECT_EQ(world.ChipsetName, "Chipset\\Village.png");
  ASSERT_NE(world.ChipsetSurface, nullptr);
  EXPECT_EQ(world.ChipsetSurface->w, 64);
  EXPECT_EQ(world.ChipsetBlocks.Columns(), 4);
  EXPECT_EQ(world.ChipsetBlocks.Rows(), 4);
  EXPECT_EQ(world.ChipsetBlocks.Plane[0](2, 0), 0);
  EXPECT_EQ(world.TileGrid(4, 2).Col1, 3);
  EXPECT_EQ(world.EventGrid(3, 1).Pages.size(), 2u);
  EXPECT_EQ(world.MapBackground, nullptr);
  EXPECT_EQ(music, (std::vector<std::string>{"Sound\\village.mid"}));
  // The login's load (no map name from the player data yet) skips the page refresh.
  EXPECT_EQ(refreshes, 0);

  // With a map name now set, the second load runs the page refresh. The refreshes counter goes
  // from 0 to 1.
  g->Joueur.MapName = "Village";
  const std::size_t before = server.Received().size();
  Readmap(*g, world, "Village");
  // The stored sum matches the files on disk, so not even a checksum request goes out.
  EXPECT_EQ(server.Received().size(), before);
  EXPECT_EQ(world.EventGrid(3, 1).Pages.size(), 2u);
  EXPECT_EQ(refreshes, 1);
  Finish();
}

TEST_F(MapLoadTest, PlainDataFormIsCheckedAtEveryLoad) {
  const MapModel village = test::SmallMapModel("Village");
  UseMaps({village});
  g->PlainDataMode = true;
  Serve({village}, true);

  Readmap(*g, world, "Village");
  const std::size_t before = server.Received().size();
  Readmap(*g, world, "Village");
  const auto after = server.Received();
  // The four names are joined with '|', and a '|' follows the last one too. Only one request is
  // sent, even though the sum was stored by the first load.
  EXPECT_EQ(Starting(after, "ck:", before),
            (std::vector<std::string>{
                "ck:Maps\\Village.evn|Maps\\Village.ev0|Maps\\Village.map|Chipset\\Village.blk|"}));
  EXPECT_TRUE(Starting(after, "do:", before).empty());
  // The command read from the plain form keeps its spaces and the second '='.
  EXPECT_EQ(world.EventGrid(3, 1).Commandes[0][0], "Message=Bonjour = salut");
  Finish();
}

TEST_F(MapLoadTest, AChangedLocalFileIsFetchedAgainAlone) {
  const MapModel village = test::SmallMapModel("Village");
  UseMaps({village});
  auto w = Serve({village}, false);
  Readmap(*g, world, "Village");
  const std::int32_t sum = g->Tables.MapList[0].SommeCrc;

  // 480 zero bytes, 16 × 30, replace the tile file. Its checksum no longer matches, so it alone is
  // fetched.
  test::WriteFile(dir / "Maps\\Village.map", std::string(16 * 30, '\0'));
  const std::size_t before = server.Received().size();
  Readmap(*g, world, "Village");
  const auto after = server.Received();
  EXPECT_EQ(Starting(after, "ck:", before).size(), 1u);
  EXPECT_EQ(Starting(after, "do:", before), (std::vector<std::string>{"do:Maps\\Village.map"}));
  EXPECT_EQ(test::ReadFile(dir / "Maps\\Village.map"), w->Files.at("Maps\\Village.map"));
  // The server's files did not change, so the sum after the repair equals the first one.
  EXPECT_EQ(g->Tables.MapList[0].SommeCrc, sum);
  // This cell only has its expected tile again once the fetched file has been read back.
  EXPECT_EQ(world.TileGrid(0, 4).Col1, 4);
  Finish();
}

TEST_F(MapLoadTest, AFileMissingOnTheServerFailsTheLoad) {
  const MapModel village = test::SmallMapModel("Village");
  UseMaps({village});
  auto w = std::make_shared<MapWorld>();
  test::AddMap(*w, village, false);
  w->Files.erase("Maps\\Village.map");
  server.Run(test::ServeMaps(w));
  Connect();

  EXPECT_THROW(Readmap(*g, world, "Village"), MapFileError);
  // A failed load leaves the sum at -1 and MapLoading still set.
  EXPECT_EQ(g->Tables.MapList[0].SommeCrc, -1);
  EXPECT_TRUE(world.MapLoading);
  Finish();
}

TEST_F(MapLoadTest, AFailedDownloadFailsTheLoadWithoutStoringTheSum) {
  const MapModel village = test::SmallMapModel("Village");
  UseMaps({village});
  test::WriteMapFiles(dir.Path(), village, false);
  // Every item is reported current, except that in a batch of four the second, the ".ev0" file,
  // fails. The order is evn, ev0, map, blk.
  world.Services.Download = [](const std::string& names, bool) {
    std::vector<ItemStatus> st;
    for (const auto& item : SplitItemNames(names)) st.push_back(ItemStatus{item, item, ItemOutcome::Current});
    if (st.size() == 4) st[1].Outcome = ItemOutcome::Failed;
    return st;
  };
  try {
    Readmap(*g, world, "Village");
    FAIL() << "the load went through";
  } catch (const MapFileError& e) {
    // The error text must name the file that failed.
    EXPECT_NE(std::string(e.what()).find("Maps\\Village.ev0"), std::string::npos) << e.what();
  }
  EXPECT_EQ(g->Tables.MapList[0].SommeCrc, -1);
}

TEST_F(MapLoadTest, UnknownMapSendsTheRepositionRequestAndQuits) {
  const MapModel village = test::SmallMapModel("Village");
  UseMaps({village});
  auto w = Serve({village}, false);
  Readmap(*g, world, "Village");
  ASSERT_TRUE(world.EventGrid.Find(3, 1));

  // The prefix set here is what the reposition message carries.
  g->MsgPrefix = "Bob,0,";
  const std::uint32_t token = g->Tokens.Peek(TokenKind::Map);
  // Lookup by name is case sensitive, so "village" is not in the table. The load clears the event
  // grid and advances the map token.
  Readmap(*g, world, "village");  // names differ in letter case: another map
  EXPECT_TRUE(g->Quitter);
  EXPECT_EQ(g->Joueur.MapNumber, -1);
  EXPECT_TRUE(world.EventGrid.Empty());
  EXPECT_EQ(g->Tokens.Peek(TokenKind::Map), MessageToken::Advance(token));
  EXPECT_TRUE(Logged("Repositionne le joueur"));
  EXPECT_TRUE(Logged("Readmap"));
  Finish();
  // The server checked the token against its own count.
  EXPECT_EQ(w->Repositions, (std::vector<std::string>{"Bob,0,"}));
  // The message holds the prefix, -1, the token as it was before the advance, then fixed fields.
  EXPECT_EQ(Starting(server.Received(), "203:"),
            (std::vector<std::string>{"203:Bob,0,-1," + std::to_string(token) + ",0,0,-1,-1"}));
}

TEST_F(MapLoadTest, AMapOtherThanTheAnnouncedOneQuitsWithoutAMessage) {
  MapModel a = test::SmallMapModel("Alpha"), b = test::SmallMapModel("Beta");
  UseMaps({a, b});
  bool downloaded = false;
  // Neither service may be used: the loader sees that Alpha is not map 1 before fetching or
  // sending anything.
  world.Services.Download = [&](const std::string&, bool) {
    downloaded = true;
    return std::vector<ItemStatus>{};
  };
  // Any send fails the test.
  world.Services.Send = [](const std::string& text) { ADD_FAILURE() << "sent " << text; };
  world.TargetMapNumber = 1;
  Readmap(*g, world, "Alpha");
  EXPECT_TRUE(g->Quitter);
  EXPECT_FALSE(downloaded);
  EXPECT_EQ(IndexOfMap(g->Tables.MapList, "Beta"), 1);
  // IndexOfMap returns -1 when no map matches, and the match is case sensitive.
  EXPECT_EQ(IndexOfMap(g->Tables.MapList, "beta"), -1);
}

TEST_F(MapLoadTest, LoadResetsTheStateThePreviousMapLeft) {
  MapModel a = test::SmallMapModel("Alpha");
  a.Record.Effect = 4;
  a.Fond = "Chipset\\fond.png";
  MapModel b = test::SmallMapModel("Beta");
  b.Record.Effect = 4;
  b.Record.Zone = 3;
  MapModel c = test::SmallMapModel("Gamma");
  UseMaps({a, b, c});
  Serve({a, b, c}, false);

  g->PlayerName = "Bob";
  g->NameMap = "Bob,7";
  // Every flag is set so the load can be seen clearing each of them.
  g->MenuOpen = g->EquipOpen = g->InDialogue = g->CoffreOpen = g->MagasinOpen = g->ChatInputOpen = true;
  g->MonstreBloquant = true;
  g->DerniereCible = "Loup";
  g->DernierEchange = "Alice";
  g->InputLine = "bonjour";
  world.ScriptWait = 2;
  world.VerrouAuto = world.ScriptChanged = true;
  world.DecalagePasX = 4;
  world.ServerVarNames = {"x"};
  world.ServerVarValues = {"1"};

  // NameMap and MsgPrefix are rebuilt from the player name and the map index 0. Effect 4 starts
  // the rain sound once, and Alpha's background is loaded.
  Readmap(*g, world, "Alpha");
  EXPECT_FALSE(g->MenuOpen || g->EquipOpen || g->InDialogue || g->CoffreOpen || g->MagasinOpen || g->ChatInputOpen);
  EXPECT_FALSE(g->MonstreBloquant);
  EXPECT_TRUE(g->DerniereCible.empty() && g->DernierEchange.empty() && g->InputLine.empty());
  EXPECT_EQ(world.ScriptWait, 0);
  EXPECT_FALSE(world.VerrouAuto || world.ScriptChanged);
  EXPECT_EQ(world.DecalagePasX, 0);
  EXPECT_TRUE(world.ServerVarNames.empty() && world.ServerVarValues.empty());
  EXPECT_EQ(g->NameMap, "Bob,0");
  EXPECT_EQ(g->MsgPrefix, "Bob,0,");
  EXPECT_EQ(g->Effect, 4);
  EXPECT_EQ(g->TintMode, 0);
  ASSERT_NE(world.MapBackground, nullptr);
  EXPECT_EQ(rainStarts, 1);

  // Rain to rain: the sound keeps playing.
  Readmap(*g, world, "Beta");
  EXPECT_EQ(world.ZoneType, 3);
  EXPECT_EQ(world.MapBackground, nullptr);
  EXPECT_EQ(rainStarts, 1);
  EXPECT_EQ(rainStops, 0);
  EXPECT_EQ(g->MsgPrefix, "Bob,1,");

  // Effect 0 after rain stops the sound, once.
  Readmap(*g, world, "Gamma");
  EXPECT_EQ(rainStops, 1);
  EXPECT_EQ(g->Effect, 0);
  Finish();
}

TEST_F(MapLoadTest, EmptyNameMapStaysEmpty) {
  const MapModel village = test::SmallMapModel("Village");
  UseMaps({village});
  test::WriteMapFiles(dir.Path(), village, false);
  world.Services.Download = [](const std::string& names, bool) {
    std::vector<ItemStatus> st;
    for (const auto& item : SplitItemNames(names)) st.push_back(ItemStatus{item, item, ItemOutcome::Current});
    return st;
  };
  // NameMap was empty before the load, and a player name alone does not fill it.
  g->PlayerName = "Bob";
  Readmap(*g, world, "Village");
  EXPECT_TRUE(g->NameMap.empty());
  EXPECT_TRUE(g->MsgPrefix.empty());
}

// Files already in the folder, the updater answering that they are current.
class LocalMapLoad : public MapLoadTest {
 protected:
  void SetUp() override {
    MapLoadTest::SetUp();
    // Counts calls and reports every requested item current. The files already written in the
    // folder are then used as they stand.
    world.Services.Download = [this](const std::string& names, bool) {
      ++downloads;
      std::vector<ItemStatus> st;
      for (const auto& item : SplitItemNames(names)) st.push_back(ItemStatus{item, item, ItemOutcome::Current});
      return st;
    };
  }
  int downloads = 0;
};

TEST_F(LocalMapLoad, BrokenFilesFailTheLoadCleanly) {
  // Seven faults are tried in both forms, 14 loads in all. Each must throw, keep the sum at -1 and
  // leave Quitter unset. The traces name the fault and the form of a failing pass.
  const MapBreak faults[] = {MapBreak::ShortEvn,       MapBreak::NonNumberX,     MapBreak::MissingPage,
                             MapBreak::CellOutsideMap, MapBreak::LineOutsideMap, MapBreak::ShortMap,
                             MapBreak::ShortBlk};
  for (const bool plain : {false, true}) {
    for (const MapBreak fault : faults) {
      SCOPED_TRACE(static_cast<int>(fault));
      SCOPED_TRACE(plain);
      const MapModel village = test::SmallMapModel("Village");
      UseMaps({village});
      g->PlainDataMode = plain;
      test::WriteMapFiles(dir.Path(), village, plain, fault);
      EXPECT_THROW(Readmap(*g, world, "Village"), MapFileError);
      EXPECT_EQ(g->Tables.MapList[0].SommeCrc, -1);
      EXPECT_FALSE(g->Quitter);
    }
  }
  // The length byte of 200 is cut to the field: the load goes through.
  const MapModel village = test::SmallMapModel("Village");
  UseMaps({village});
  g->PlainDataMode = false;
  // A length byte of 200 for a page name is cut to the field's 50 characters instead of failing
  // the load.
  test::WriteMapFiles(dir.Path(), village, false, MapBreak::LongNameByte);
  Readmap(*g, world, "Village");
  EXPECT_EQ(world.EventGrid(3, 1).Pages[0].Name.size(), 50u);
}

TEST_F(LocalMapLoad, BadSizesFailBeforeAnyDownload) {
  // The sizes tried are width 0, width -3, and width 6 with height 0. Each is refused before the
  // download service runs, since downloads stays 0.
  for (const int w : {0, -3, 6}) {
    MapModel village = test::SmallMapModel("Village");
    village.Record.Largeur = static_cast<std::int16_t>(w);
    if (w == 6) village.Record.Hauteur = 0;
    UseMaps({village});
    downloads = 0;
    EXPECT_THROW(Readmap(*g, world, "Village"), MapFileError);
    EXPECT_EQ(downloads, 0);
  }
  // A size the tile file cannot hold is refused before any grid is sized.
  MapModel huge = test::SmallMapModel("Village");
  // The files are written from the small record before the size is changed. Only the table claims
  // 32767 × 32767.
  test::WriteMapFiles(dir.Path(), huge, false);
  huge.Record.Largeur = 32767;
  huge.Record.Hauteur = 32767;
  UseMaps({huge});
  EXPECT_THROW(Readmap(*g, world, "Village"), MapFileError);
  // The refusal comes before any grid is sized, so the event grid stays empty.
  EXPECT_TRUE(world.EventGrid.Empty());
}

TEST_F(LocalMapLoad, UnsafeNamesFromTheMapTable) {
  MapModel village = test::SmallMapModel("Village");
  test::WriteMapFiles(dir.Path(), village, false);
  // Background and music with a folder separator: left out, the load goes on.
  village.Fond = "../fond.png";
  village.Record.Musique = "Sound/../../x.mid";
  UseMaps({village});
  Readmap(*g, world, "Village");
  EXPECT_EQ(world.MapBackground, nullptr);
  EXPECT_TRUE(music.empty());
  EXPECT_TRUE(Logged("../fond.png"));

  // A tile set whose ".blk" name leaves the folder fails the load.
  village.Record.Chipset = "../Chipset.png";
  UseMaps({village});
  EXPECT_THROW(Readmap(*g, world, "Village"), MapFileError);
  // So does a map name that does.
  MapModel evil = test::SmallMapModel("a/../../b");
  UseMaps({evil});
  EXPECT_THROW(Readmap(*g, world, "a/../../b"), MapFileError);
}

TEST_F(LocalMapLoad, TileSetThatDoesNotLoadLeavesNoPassableTile) {
  MapModel village = test::SmallMapModel("Village");
  test::WriteMapFiles(dir.Path(), village, false);
  // The picture file holds text, so it cannot load. The load still completes, with no tile set and
  // no block columns.
  test::WriteFile(dir / "Chipset\\Village.png", "not a picture");
  UseMaps({village});
  Readmap(*g, world, "Village");
  EXPECT_EQ(world.ChipsetSurface, nullptr);
  EXPECT_EQ(world.ChipsetBlocks.Columns(), 0);
  // The picture that failed is deleted so that it is fetched again.
  EXPECT_FALSE(test::FileExists(dir / "Chipset\\Village.png"));
}

}  // namespace
}  // namespace qm
