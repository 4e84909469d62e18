// The world folder: item names turned into paths (and the ones refused), the
// files the generator writes, and what the server reads of its maps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shared/crc32.h"
#include "tests/tools/demo_event_pages.h"
#include "tests/tools/demo_pictures.h"
#include "tests/world/world_support.h"

namespace qm::test {
namespace {

TEST(WorldFiles, ItemNamesBecomePathsInsideTheFolderOnly) {
  const struct {
    const char* item;
    const char* path;  // nullptr: refused
  } cases[] = {
      {"Chipset\\heros.png", "Chipset/heros.png"},
      {"Client\\client.macp", "Client/client.macp"},
      {"Quellmark.prjc", "Quellmark.prjc"},
      {"Maps\\For\xEAt.map", "Maps/For\xEAt.map"},
      {"", nullptr},
      {"..\\secret", nullptr},
      {"Chipset\\..\\..\\x", nullptr},
      {".", nullptr},
      {"Chipset\\", nullptr},
      {"\\Chipset", nullptr},
      {"Chipset\\\\x.png", nullptr},
      {"Chipset/../../etc/passwd", nullptr},
      {"/etc/passwd", nullptr},
      {"Sound\\a\nb.wav", nullptr},
  };
  for (const auto& c : cases) {
    const auto path = WorldFiles::RelativePath(c.item);
    if (c.path) {
      EXPECT_EQ(path.value_or("(refused)"), c.path) << c.item;
    } else {
      EXPECT_FALSE(path.has_value()) << c.item;
    }
  }
}

TEST(WorldFiles, TheGeneratedWorldHoldsWhatTheClientAndTheLauncherFetch) {
  DemoWorldFolder folder;
  const WorldFiles files(folder.Path());
  for (const char* item :
       {"Quellmark.prjc", "Quellmark.prjs", "Quellmark.obj", "Quellmark.mon", "Quellmark.magc", "Maps\\Prairie.map",
        "Maps\\Prairie.evn", "Maps\\Prairie.ev0", "Maps\\Foret.map", "Maps\\Grotte.evn", "Chipset\\quellmark.blk",
        "Chipset\\quellmark.png", "Chipset\\heros.png", "Chipset\\guerrier01.png", "Chipset\\loup.png",
        "Chipset\\mireille.png", "Chipset\\pluie.png", "Chipset\\neige.png", "Chipset\\brouillard.png",
        "Client\\System.png", "Client\\heal.png", "Client\\mana.png", "Client\\fioles.png", "Client\\xp.png",
        "Client\\SDL_Ob.dll", "Sound\\Holy2.wav", "Sound\\Item1.wav", "Sound\\Cursor1.wav", "Sound\\pluie.wav",
        "Sound\\prairie.wav", "Sound\\epee.wav"}) {
    const auto bytes = files.Read(item);
    EXPECT_TRUE(bytes.has_value()) << item;
    // The client deletes an empty file and fetches it again at every load.
    EXPECT_NE(bytes.value_or("").size(), 0u) << item;
  }
  EXPECT_FALSE(files.Read("Client\\client.macp").has_value());  // until a program is added
  EXPECT_EQ(files.Crc("Chipset\\absent.png"), 0);

  const std::string heros = *files.Read("Chipset\\heros.png");
  EXPECT_EQ(static_cast<std::uint32_t>(files.Crc("Chipset\\heros.png")),
            UpdateCrc32(0xFFFFFFFFu, heros.data(), heros.size()) ^ 0xFFFFFFFFu);

  const auto pictures = files.ItemsIn("Chipset", ".png");
  EXPECT_THAT(pictures, ::testing::Contains("Chipset\\loup.png"));
  EXPECT_THAT(pictures, ::testing::Not(::testing::Contains("Chipset\\quellmark.blk")));
  EXPECT_THAT(files.ItemsIn("Sound", ".wav"), ::testing::Contains("Sound\\grogne.wav"));

  // The client program, as the run script adds it.
  WriteFile(folder.Path() + "program", "#!/bin/sh\n");
  demo::AddClientProgram(folder.Path(), folder.Path() + "program");
  EXPECT_EQ(files.Read("Client\\client.macp").value_or(""), "#!/bin/sh\n");
}

TEST(WorldFiles, ClientFolderPreparationKeepsThePlayersOptions) {
  TempDir dir;
  demo::PrepareClientFolder(dir.Path(), "127.0.0.9");
  EXPECT_TRUE(FileExists(dir / "arial.ttf"));
  EXPECT_TRUE(FileExists(dir / "Artworks\\prairie.jpg"));
  EXPECT_EQ(ReadFile(dir / "client.ini"),
            "Server=127.0.0.9\nFullScreen=0\nTransparence=100\nJoystick=0\nMusic=1\nSound=1\nZoom=2\n");

  WriteFile(dir / "client.ini", "Server=jeu.quellmark.fr\nFullScreen=1\nZoom=3\nKS=120\n");
  demo::PrepareClientFolder(dir.Path(), "127.0.0.1");
  EXPECT_EQ(ReadFile(dir / "client.ini"), "Server=127.0.0.1\nFullScreen=1\nZoom=3\nKS=120\n");
}

TEST(WorldMaps, TheServerSeesTheSamePassabilityAsTheMapFiles) {
  DemoWorldFolder folder;
  const WorldFiles files(folder.Path());
  const auto maps = LoadWorldMaps(files, "Quellmark");
  ASSERT_EQ(maps.size(), 3u);
  EXPECT_EQ(MapIndex(maps, "Foret"), 1);
  EXPECT_EQ(MapIndex(maps, "foret"), -1);
  const WorldMap& prairie = maps[0];
  EXPECT_EQ(prairie.W, 30);
  EXPECT_EQ(prairie.H, 20);
  EXPECT_EQ(prairie.Zone, 1);

  EXPECT_FALSE(prairie.CellFree(0, 0));    // a tree
  EXPECT_TRUE(prairie.CellFree(14, 5));    // the path
  EXPECT_FALSE(prairie.CellFree(21, 2));   // the pond
  EXPECT_TRUE(prairie.CellFree(22, 4));    // its bridge
  EXPECT_FALSE(prairie.CellFree(5, 3));    // the fence
  EXPECT_TRUE(prairie.CellFree(3, 2));     // tall flowers
  EXPECT_FALSE(prairie.CellFree(demo::kSignX, demo::kSignY));      // the sign blocks
  EXPECT_TRUE(prairie.CellFree(demo::kPortalX, demo::kPortalY));   // the portal lies under the characters
  EXPECT_FALSE(prairie.CellFree(demo::kPortalX, demo::kPortalY - 1));  // in the gap of the tree line
  EXPECT_FALSE(prairie.CellFree(demo::kPortalX, demo::kPortalY + 1));
  EXPECT_FALSE(prairie.CellFree(30, 5));   // off the map
  EXPECT_FALSE(prairie.CellFree(-1, 5));

  // A character on an odd half-cell covers two cells.
  EXPECT_TRUE(prairie.HalfCellFree(2, 2));
  EXPECT_FALSE(prairie.HalfCellFree(1, 2));  // touches the border trees
  EXPECT_TRUE(prairie.HalfCellFree(22, 16));
  EXPECT_FALSE(prairie.HalfCellFree(23, 16));  // reaches cell (12, 8): the sign
  EXPECT_FALSE(prairie.HalfCellFree(-1, 4));
  EXPECT_TRUE(prairie.HalfCellFree(58, 20));   // the last cell of the path
  EXPECT_FALSE(prairie.HalfCellFree(59, 20));  // half of it past the edge

  EXPECT_FALSE(maps[2].CellFree(0, 0));  // cave wall
  EXPECT_TRUE(maps[2].CellFree(1, 1));
  EXPECT_FALSE(maps[2].CellFree(2, 2));  // crystal

  // A map file the world lacks stops the server at its start.
  std::remove(demo::ItemPath(folder.Path(), "Maps\\Foret.map").c_str());
  EXPECT_THROW(LoadWorldMaps(files, "Quellmark"), std::runtime_error);
}

TEST(WorldConfig, ReadsTheGeneratedSettingsAndNamesWhatIsWrong) {
  DemoWorldFolder folder;
  const WorldConfig c = LoadWorldConfig(folder.Path());
  EXPECT_EQ(c.Account, "demo");
  EXPECT_EQ(c.Character, "Aldric");
  EXPECT_EQ(c.Start.Map, "Prairie");
  EXPECT_EQ(c.Start.X, 30);
  ASSERT_EQ(c.Monsters.size(), 5u);
  EXPECT_EQ(c.Monsters[0].Type, "Loup");
  EXPECT_EQ(c.Monsters[0].X2, 54);
  EXPECT_EQ(c.Monsters[0].Loot, (std::vector<int>{1, 4}));
  ASSERT_EQ(c.Players.size(), 1u);
  EXPECT_EQ(c.Players[0].Route.size(), 5u);
  EXPECT_EQ(c.Sayings.size(), 4u);
  // The file revision follows the content: the same world gives the same one.
  EXPECT_GT(c.Revision, 0);
  DemoWorldFolder same;
  EXPECT_EQ(LoadWorldConfig(same.Path()).Revision, c.Revision);

  WriteFile(folder.Path() + "world.ini", demo::WorldIni() + "Monster6=Loup|Prairie|1 2 x 4|1 1 1\n");
  try {
    LoadWorldConfig(folder.Path());
    ADD_FAILURE() << "a malformed monster line was taken";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("Monster6"));
  }
  WriteFile(folder.Path() + "world.ini", "Revision=1\n");
  EXPECT_THROW(LoadWorldConfig(folder.Path()), std::runtime_error);
}

}  // namespace
}  // namespace qm::test
