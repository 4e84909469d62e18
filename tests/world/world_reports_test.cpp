// The demo world's side of the change report: what a script of the
// character reports is applied to the character the server keeps, and a
// report for someone else or for an unknown object is refused.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/world/world_support.h"

namespace qm::test {
namespace {

class WorldReportsTest : public ::testing::Test {
 protected:
  // The folder member is declared before world, so the demo world is on disk before MakeWorld
  // reads it; the scripted random source stays empty and so gives 0.
  WorldReportsTest() : world(MakeWorld(folder.Path(), std::make_shared<ScriptedRandom>())) {
    session = world->ClientLogin(DemoLoginLine()).Session;
    // Reports name the character followed by ",0,"; tests prepend this so a report counts as the
    // session's own.
    prefix = world->Config().Character + ",0,";
  }
  // Puts the text in the report's Rest and returns ApplyReport's verdict, with any refusal reason
  // left in why.
  bool Apply(const std::string& rest, std::string& why) {
    ChangeReport r;
    r.Rest = rest;
    return world->ApplyReport(session, r, why);
  }
  int Count(std::int16_t object) {
    const auto inv = world->PlayerInfo(session).Inventaire;
    // Only the first 100 inventory slots are counted.
    return static_cast<int>(std::count(inv.begin(), inv.begin() + 100, object));
  }

  DemoWorldFolder folder;
  std::unique_ptr<World> world;
  int session = 0;
  std::string prefix;
};

TEST_F(WorldReportsTest, ObjectsVariablesAndServerVariablesAreKept) {
  std::string why;
  const int before = Count(1);
  ASSERT_TRUE(Apply(prefix + "AddObject(Potion,2),1", why)) << why;
  EXPECT_EQ(Count(1), before + 2);
  ASSERT_TRUE(Apply(prefix + "DelObject(Potion),1", why)) << why;
  // From a count n, adding two gives n+2 and one deletion leaves n+1.
  EXPECT_EQ(Count(1), before + 1);

  ASSERT_TRUE(Apply(prefix + "Variable[7],12", why)) << why;
  EXPECT_EQ(world->PlayerInfo(session).Variable[7], 12);
  ASSERT_TRUE(Apply(prefix + "Bool[12],1", why)) << why;
  EXPECT_EQ(world->PlayerInfo(session).Bool[1], 0x10);

  EXPECT_EQ(world->ServerVariable("porte"), "0");
  ASSERT_TRUE(Apply(prefix + "Serveur[porte],ouv", why)) << why;
  // Concat appends to the stored value: "ouv" plus "erte" gives "ouverte".
  ASSERT_TRUE(Apply(prefix + "Serveur[porte],Concat('erte')", why)) << why;
  EXPECT_EQ(world->ServerVariable("porte"), "ouverte");
}

TEST_F(WorldReportsTest, ReportsTheServerCannotTakeAreRefused) {
  std::string why;
  EXPECT_FALSE(Apply("Quelquun,0,Variable[1],5", why));
  EXPECT_NE(why.find("prefix"), std::string::npos);
  EXPECT_FALSE(Apply(prefix + "AddObject(Rien),999", why));
  EXPECT_NE(why.find("object"), std::string::npos);
  EXPECT_FALSE(Apply(prefix + "AddMagie(Rien),0", why));
  // The refused report for another character asked for Variable[1] = 5; it must still read 0.
  EXPECT_EQ(world->PlayerInfo(session).Variable[1], 0);
}

}  // namespace
}  // namespace qm::test
