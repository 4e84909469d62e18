// The demo world's shop and chest on the server's side: purchases paid from
// the character's gold into free slots, sales for a tenth, and the chest's
// gold and objects moved both ways, never past what there is.
#include <gtest/gtest.h>

#include "tests/world/world_support.h"

namespace qm::test {
namespace {

class WorldShopTest : public ::testing::Test {
 protected:
  WorldShopTest() : random(std::make_shared<ScriptedRandom>()), world(MakeWorld(folder.Path(), random)) {
    session = world->ClientLogin(DemoLoginLine()).Session;
  }
  PlayerInfoFixture Hero() const { return world->PlayerInfo(session); }

  DemoWorldFolder folder;
  std::shared_ptr<ScriptedRandom> random;
  std::unique_ptr<World> world;
  int session = 0;
};

TEST_F(WorldShopTest, PurchasesAndSales) {
  ASSERT_NE(session, 0);
  // 25 gold; slots 0 to 3 hold objects, 5 the scroll and 6 the axe.
  const PlayerInfoFixture start = Hero();
  ASSERT_EQ(start.Gold, 25);
  world->Buy(session, 0, 2);  // two potions at 10
  PlayerInfoFixture p = Hero();
  EXPECT_EQ(p.Gold, 5);
  EXPECT_EQ(p.Inventaire[4], 1);
  EXPECT_EQ(p.Inventaire[7], 1);
  world->Buy(session, 0, 1);  // too dear now
  world->Buy(session, 9, 1);  // no such object
  world->Buy(session, 0, -1);
  EXPECT_EQ(Hero().Gold, 5);
  EXPECT_EQ(Hero().Inventaire[8], 0);

  world->Sell(session, 1);  // a potion: 1
  world->Sell(session, 1);  // nothing there any more
  world->Sell(session, 200);
  p = Hero();
  EXPECT_EQ(p.Gold, 6);
  EXPECT_EQ(p.Inventaire[1], 0);
}

TEST_F(WorldShopTest, TheChestKeepsGoldAndObjects) {
  ASSERT_NE(session, 0);
  world->MoveChestGold(session, 10);
  world->MoveChestGold(session, 500);  // all there is
  PlayerInfoFixture p = Hero();
  EXPECT_EQ(p.Gold, 0);
  EXPECT_EQ(p.Banque, 25);
  world->MoveChestGold(session, -30);  // no more than the chest holds
  p = Hero();
  EXPECT_EQ(p.Gold, 25);
  EXPECT_EQ(p.Banque, 0);

  world->MoveChestItem(session, true, 2);
  world->MoveChestItem(session, true, 50);  // an empty slot
  p = Hero();
  EXPECT_EQ(p.Inventaire[2], 0);
  EXPECT_EQ(p.Coffre[0], 5);
  world->MoveChestItem(session, false, 0);
  p = Hero();
  EXPECT_EQ(p.Coffre[0], 0);
  EXPECT_EQ(p.Inventaire[2], 5);
}

}  // namespace
}  // namespace qm::test
