// The demo world's things as the client meets them on the demo maps: the
// hero stands on the row of his feet, the lower half of his picture, and the
// action key reaches up to two cells ahead of it. From where a player sees
// each thing (his picture right next to its picture, facing it) the key
// starts its script; and no one stands beside a thing, or in a portal's gap,
// across two rows, where the key and the contact would test the row below.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/play/player_controls.h"
#include "client/scene/event_pages.h"
#include "client/script/event_engine.h"
#include "client/script/script_interpreter.h"
#include "client/state/game_state.h"
#include "client/world/server_variables.h"
#include "client/world/world_state.h"
#include "tests/client/script_run_support.h"
#include "tests/tools/demo_event_pages.h"
#include "tests/tools/demo_world.h"

namespace qm {
namespace {

namespace demo = test::demo;

enum MapIndex { kPrairie = 0, kForet = 1, kGrotte = 2 };

class DemoLayoutTest : public test::ScriptRunTest {
 protected:
  // The map as the client holds it once the engine has chosen every page
  // (the server says the sign is up).
  void LoadDemoMap(int index) {
    Load(demo::Maps()[static_cast<std::size_t>(index)]);
    SetServerVariable(demo::kSignVariable, demo::kSignVariableValue);
    for (int x = 0; x < World.EventGrid.Width(); ++x)
      for (int y = 0; y < World.EventGrid.Height(); ++y)
        if (World.EventGrid(x, y).HasPages()) SelectEventPage(x, y);
  }

  // The action key with the hero's feet on half-cell (hx, hy), facing
  // `direction`, no arrow held: "kind:text" of the window the script
  // opened, or "" when nothing started.
  std::string Press(int hx, int hy, int direction) {
    ResetScriptState();
    Game.InDialogue = Game.InputMode = false;
    opened.clear();
    Game.Joueur.CaseX = static_cast<std::int16_t>(hx);
    Game.Joueur.CaseY = static_cast<std::int16_t>(hy);
    Game.Joueur.Direction = direction;
    DeclencheEvenement(kButtonKind);
    return opened.empty() ? "" : opened.back();
  }

  // Whether the hero's feet can be on half-cell (hx, hy): every cell they
  // cover can be walked into.
  bool Stands(int hx, int hy) const {
    std::vector<ProbeCell> cells;
    for (int x = hx / 2; x <= (hx + 1) / 2; ++x)
      for (int y = hy / 2; y <= (hy + 1) / 2; ++y) cells.push_back({x, y});
    return CellsWalkable(Game, World, SpriteEngine, cells);
  }
};

constexpr int kUp = 0, kRight = 1, kDown = 2, kLeft = 3;

TEST_F(DemoLayoutTest, FromWhereAPlayerSeesEachThingTheActionKeyStartsIt) {
  struct Case {
    const char* what;
    int map;
    int hx, hy, direction;  // the hero's feet, in half-cells, and his facing
    std::string window;     // what opens: its kind and the start of its text
  };
  using namespace test::demo;
  // Facing up, his picture stands right under the thing's when his feet are
  // two rows below it; facing down or sideways, his feet are next to it.
  const std::vector<Case> cases = {
      {"the sign, from the road", kPrairie, 2 * kSignX, 2 * kSignY + 4, kUp, "Message:Bienvenue"},
      {"the villager, from the road", kPrairie, 2 * kVillagerX, 2 * kVillagerY + 4, kUp, "Question:Bonjour"},
      {"the well, from the south", kPrairie, 2 * kWellX, 2 * kWellY + 4, kUp, "Message:Tu te penches"},
      {"the well, from the west", kPrairie, 2 * kWellX - 2, 2 * kWellY, kRight, "Prompt:Combien"},
      {"the well, from the east", kPrairie, 2 * kWellX + 2, 2 * kWellY, kLeft, "Prompt:Combien"},
      {"the well, from the north", kPrairie, 2 * kWellX, 2 * kWellY - 2, kDown, "Prompt:Combien"},
      {"the shopkeeper, from the road", kForet, 2 * kShopX, 2 * kShopY, kUp, "Magasin:"},
      {"the chest, from the road", kForet, 2 * kShopX, 2 * kShopY, kDown, "Coffre:"},
      {"the forest's sign, from the road", kForet, 2 * kForestSignX, 2 * kForestSignY + 4, kUp, "Message:La grotte"},
  };
  for (const Case& c : cases) {
    LoadDemoMap(c.map);
    EXPECT_TRUE(Stands(c.hx, c.hy)) << c.what << ": no room for the player there";
    EXPECT_EQ(Press(c.hx, c.hy, c.direction).rfind(c.window, 0), 0u)
        << c.what << ": " << Press(c.hx, c.hy, c.direction);
    // Turned away, it does not start.
    EXPECT_NE(Press(c.hx, c.hy, (c.direction + 2) % 4).rfind(c.window, 0), 0u) << c.what;
  }
}

TEST_F(DemoLayoutTest, NoOneStandsBesideAThingOrInAPortalsGapAcrossTwoRows) {
  struct Thing {
    const char* what;
    int map, x, y;
  };
  using namespace test::demo;
  const std::vector<Thing> things = {
      {"the sign", kPrairie, kSignX, kSignY},          {"the villager", kPrairie, kVillagerX, kVillagerY},
      {"the well", kPrairie, kWellX, kWellY},          {"the shopkeeper", kForet, kShopkeeperX, kShopkeeperY},
      {"the chest", kForet, kChestX, kChestY},         {"the forest's sign", kForet, kForestSignX, kForestSignY},
  };
  for (const Thing& t : things) {
    LoadDemoMap(t.map);
    // Feet half on its row and half on the row below: the key would test
    // the row below and miss it.
    EXPECT_FALSE(Stands(2 * t.x - 2, 2 * t.y + 1)) << t.what << ", west";
    EXPECT_FALSE(Stands(2 * t.x + 2, 2 * t.y + 1)) << t.what << ", east";
  }

  // The meadow's portal, walked into along the road: only on the road's row.
  LoadDemoMap(kPrairie);
  const int px = 2 * kPortalX, py = 2 * kPortalY;
  EXPECT_TRUE(World.EventGrid(kPortalX, kPortalY).HasPages());
  EXPECT_TRUE(Stands(px, py));
  EXPECT_TRUE(Stands(px - 1, py));
  for (const int hx : {px - 1, px}) {
    EXPECT_FALSE(Stands(hx, py + 1)) << hx << ": half on the row below";
    EXPECT_FALSE(Stands(hx, py - 1)) << hx << ": half on the row above";
  }
  // The forest's way back, walked into along the road.
  LoadDemoMap(kForet);
  EXPECT_TRUE(World.EventGrid(0, 9).HasPages());
  EXPECT_TRUE(Stands(0, 18));
  EXPECT_FALSE(Stands(0, 19));
  EXPECT_FALSE(Stands(1, 17));
  // The cave's entrance and its way out, walked into straight up and down:
  // only on their column.
  EXPECT_TRUE(World.EventGrid(21, 2).HasPages());
  EXPECT_TRUE(Stands(42, 4));
  EXPECT_FALSE(Stands(41, 4));
  EXPECT_FALSE(Stands(43, 4));
  LoadDemoMap(kGrotte);
  EXPECT_TRUE(World.EventGrid(2, 11).HasPages());
  EXPECT_TRUE(Stands(4, 22));
  EXPECT_FALSE(Stands(3, 22));
  EXPECT_FALSE(Stands(5, 22));
}

}  // namespace
}  // namespace qm
