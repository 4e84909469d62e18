// The demo character's equipment and attribute points on the world's side:
// the second weapon put on in place of the sword, pieces taken off, points
// spent until none is left, and over loopback "220:" followed by requests
// under the table both ends shifted by the new Force.
#include <SDL_net.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "shared/ascii_case.h"
#include "shared/transport.h"
#include "tests/server/world_server.h"
#include "tests/tools/demo_event_pages.h"
#include "tests/world/world_support.h"

namespace qm::test {
namespace {

constexpr int kSword = 2, kShield = 3, kPotion = 1;

class WorldEquipmentTest : public ::testing::Test {
 protected:
  int LogIn() {
    const World::Login login = world->ClientLogin(DemoLoginLine());
    EXPECT_NE(login.Session, 0);
    return login.Session;
  }
  PlayerInfoFixture Hero(int s) { return world->PlayerInfo(s); }

  DemoWorldFolder folder;
  std::unique_ptr<World> world = MakeWorld(folder.Path(), std::make_shared<ScriptedRandom>());
};

TEST_F(WorldEquipmentTest, TheCharacterCarriesASecondWeaponAndPointsToSpend) {
  const int s = LogIn();
  const PlayerInfoFixture start = Hero(s);
  EXPECT_EQ(start.Arme, kSword);
  EXPECT_EQ(start.Inventaire[demo::kSecondWeaponSlot], demo::kSecondWeapon);
  EXPECT_EQ(start.LvlPoint, demo::kStartPoints);
  // The table names it for the client.
  const TablesFixture tables = demo::Tables();
  EXPECT_EQ(tables.Objects[demo::kSecondWeapon - 1].Type, 2);
}

TEST_F(WorldEquipmentTest, EquipAndUnequipMovePiecesAndBonuses) {
  const int s = LogIn();
  const PlayerInfoFixture start = Hero(s);
  // The two-handed axe: the sword into its slot, Force +2.
  ASSERT_TRUE(world->Equip(s, demo::kSecondWeaponSlot));
  PlayerInfoFixture p = Hero(s);
  EXPECT_EQ(p.Arme, demo::kSecondWeapon);
  EXPECT_EQ(p.Inventaire[demo::kSecondWeaponSlot], kSword);
  EXPECT_EQ(p.Force, start.Force + 2);
  // The shield sends the two-handed axe into the shield's slot.
  ASSERT_EQ(p.Inventaire[3], kShield);
  ASSERT_TRUE(world->Equip(s, 3));
  p = Hero(s);
  EXPECT_EQ(p.Arme, 0);
  EXPECT_EQ(p.Bouclier, kShield);
  EXPECT_EQ(p.Inventaire[3], demo::kSecondWeapon);
  EXPECT_EQ(p.Force, start.Force);
  // Potions and empty slots are not worn; slots outside 0..99 neither.
  EXPECT_FALSE(world->Equip(s, 0));
  EXPECT_FALSE(world->Equip(s, 50));
  EXPECT_FALSE(world->Equip(s, 100));
  EXPECT_EQ(Hero(s).Inventaire[0], kPotion);

  // The shield off into the first empty slot (4); an empty piece puts 0 there.
  ASSERT_TRUE(world->Unequip(s, 1));
  p = Hero(s);
  EXPECT_EQ(p.Bouclier, 0);
  EXPECT_EQ(p.Inventaire[4], kShield);
  // (5 holds the scroll, 6 the sword.)
  const int empty = static_cast<int>(std::find(p.Inventaire.begin(), p.Inventaire.end(), 0) - p.Inventaire.begin());
  ASSERT_TRUE(world->Unequip(s, 2));
  EXPECT_EQ(Hero(s).Inventaire[static_cast<std::size_t>(empty)], 0);
  EXPECT_GT(empty, 6);
  EXPECT_FALSE(world->Unequip(s, 4));
}

TEST_F(WorldEquipmentTest, PointsRaiseTheirRowUntilNoneIsLeft) {
  const int s = LogIn();
  const PlayerInfoFixture start = Hero(s);
  std::int16_t force = 0;
  EXPECT_TRUE(world->SpendPoint(s, 1, force));
  EXPECT_EQ(force, start.Force);
  EXPECT_TRUE(world->SpendPoint(s, 0, force));
  EXPECT_EQ(force, start.Force + 1);
  EXPECT_FALSE(world->SpendPoint(s, 3, force));
  EXPECT_TRUE(world->SpendPoint(s, 2, force));
  EXPECT_FALSE(world->SpendPoint(s, 2, force));
  const PlayerInfoFixture p = Hero(s);
  EXPECT_EQ(p.Dext, start.Dext + 1);
  EXPECT_EQ(p.Constit, start.Constit + 1);
  EXPECT_EQ(p.Force, start.Force + 1);
  EXPECT_EQ(p.LvlPoint, 0);
}

TEST_F(WorldEquipmentTest, OverLoopbackEveryPointShiftsBothTablesByTheNewForce) {
  static const bool netReady = SDLNet_Init() == 0;
  ASSERT_TRUE(netReady);
  const WorldFiles files(folder.Path());
  std::mutex mu;
  std::vector<std::string> log;
  WorldServer server(*world, files, "127.0.0.1", 0, [&](const std::string& line) {
    std::lock_guard<std::mutex> lock(mu);
    log.push_back(line);
  });
  server.Start(0);
  {
    Connection link(ConnectSdlNet("127.0.0.1", server.Port()));
    link.SetReceiveTimeout(5000);
    link.SetReadPause(0);
    link.SendMsg("clientco:" + DemoLoginLine());
    ASSERT_EQ(link.ReadMsg(), "0,Quellmark,Aldric,Prairie");
    link.ShiftKeyTable(static_cast<std::uint8_t>(LowerAscii(demo::kCharacter[0])));
    const std::int16_t force = world->PlayerInfo(0).Force;

    // Dext first: the shift is still Force's.
    link.SendMsg("220:Aldric,0,1");
    link.ShiftKeyTable(static_cast<std::uint8_t>(force & 0xFF));
    link.SendMsg("15:Aldric,0," + std::to_string(demo::kSecondWeaponSlot));
    link.SendMsg("220:Aldric,0,0");
    link.ShiftKeyTable(static_cast<std::uint8_t>((force + 3) & 0xFF));  // +2 from the axe, +1 from the point
    link.SendMsg("102:Aldric,0," + std::string(demo::kSignVariable));
    EXPECT_EQ(link.ReadMsg(), demo::kSignVariableValue);
    const PlayerInfoFixture p = world->PlayerInfo(0);
    EXPECT_EQ(p.Force, force + 3);
    EXPECT_EQ(p.Arme, demo::kSecondWeapon);
    EXPECT_EQ(p.LvlPoint, demo::kStartPoints - 2);
    link.Close();
  }
  server.Stop();
  std::lock_guard<std::mutex> lock(mu);
  EXPECT_THAT(log, ::testing::Contains(::testing::HasSubstr("220:Aldric,0,0")));
  EXPECT_THAT(log, ::testing::Not(::testing::Contains(::testing::HasSubstr("refused"))));
}

}  // namespace
}  // namespace qm::test
