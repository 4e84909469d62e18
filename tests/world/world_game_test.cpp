// The demo world's life without a connection: the account, the character's
// login and polls, fights with their hits, misses, deaths, loot and levels,
// the monsters' bites, the player's death and respawn, the other player's
// walk and talk, map changes, items and spells.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

#include "tests/tools/demo_event_pages.h"
#include "tests/world/world_support.h"

namespace qm::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

class WorldGameTest : public ::testing::Test {
 protected:
  // A free place among the roaming wolves, in half-cells.
  static constexpr int kWolfX = 46, kWolfY = 32;

  WorldGameTest() : random(std::make_shared<ScriptedRandom>()), world(MakeWorld(folder.Path(), random)) {}

  int LogIn() {
    const World::Login login = world->ClientLogin(DemoLoginLine());
    EXPECT_NE(login.Session, 0);
    return login.Session;
  }
  // The first wolf, put at a place where it waits (the character starts at
  // 30,24).
  std::string WolfAt(int x, int y) {
    const std::string name = world->Monsters().front().Name;
    world->PlaceMonster(name, x, y);
    return name;
  }
  int Health(int session) { return world->PlayerInfo(session).Vie; }
  // One wolf and nobody else: only its moves and bites draw numbers.
  void OneWolf() {
    world = MakeWorld(folder.Path(), random, [](WorldConfig& c) {
      c.Monsters.resize(1);
      c.Players.clear();
    });
  }

  DemoWorldFolder folder;
  std::shared_ptr<ScriptedRandom> random;
  std::unique_ptr<World> world;
};

TEST_F(WorldGameTest, AccountCheckDeletionAndClassChoice) {
  EXPECT_EQ(world->CheckPassword("demo", "demo"), "demo||0");
  EXPECT_EQ(world->CheckPassword("demo", "faux"), "||0");
  EXPECT_EQ(world->CheckPassword("autre", "demo"), "||0");
  EXPECT_THAT(world->ClassList(), StartsWith("Guerrier,"));

  EXPECT_FALSE(world->DeleteCharacter("demo,faux"));
  EXPECT_TRUE(world->DeleteCharacter("demo,demo"));
  EXPECT_EQ(world->CheckPassword("demo", "demo"), "demo||1");
  EXPECT_EQ(world->ClientLogin(DemoLoginLine()).Reply, "0");  // no character to play

  EXPECT_FALSE(world->ChooseClass("demo,9"));
  EXPECT_FALSE(world->ChooseClass("autre,1"));
  EXPECT_TRUE(world->ChooseClass("demo,1"));
  EXPECT_EQ(world->CheckPassword("demo", "demo"), "demo||0");
  const int s = LogIn();
  EXPECT_EQ(world->PlayerInfo(s).ClassId, 1);
  EXPECT_EQ(world->ClassRecordOf(1).Nom, "Mage");
  EXPECT_FALSE(world->DeleteCharacter("demo,demo"));  // not while it plays
}

TEST_F(WorldGameTest, LoginNamesTheCharacterAndRefusesASecondOne) {
  const World::Login first = world->ClientLogin(DemoLoginLine());
  EXPECT_EQ(first.Reply, "0,Quellmark,Aldric,Prairie");
  EXPECT_EQ(world->ClientLogin(DemoLoginLine()).Reply, "0");
  EXPECT_EQ(world->ClientLogin(std::string("demo,4") + keys::LoginIntegrity + ",faux").Reply, "0");
  EXPECT_EQ(world->ClientLogin("demo,41234,demo").Reply, "0");  // another integrity value
  world->Logout(first.Session);
  EXPECT_NE(world->ClientLogin(DemoLoginLine()).Session, 0);

  const PlayerInfoFixture p = world->PlayerInfo(first.Session);
  EXPECT_EQ(p.MapName, "Prairie");
  EXPECT_EQ(p.CaseX, demo::kStartX);
  EXPECT_EQ(p.CaseY, demo::kStartY);
  EXPECT_EQ(p.Skin, demo::kHeroSkin);
  EXPECT_EQ(p.Vie, p.VieMax);
}

TEST_F(WorldGameTest, PollsAnnounceOnceDescribeTheOtherPlayerOnceAndPlaceEveryone) {
  const int s = LogIn();
  const std::string first = world->Poll(s);
  EXPECT_THAT(first, StartsWith("si:ANNONCE : "));
  EXPECT_THAT(first, HasSubstr("8:Loup\\1,"));
  EXPECT_THAT(first, HasSubstr("8:Loup\\2,"));
  EXPECT_THAT(first, HasSubstr("63:Mireille,14,20,2,Chipset\\mireille.png,30,"));
  EXPECT_THAT(first, HasSubstr("4:Mireille,14,20,2,50,30|"));
  EXPECT_THAT(first, Not(HasSubstr("Araignee")));

  const std::string second = world->Poll(s);
  EXPECT_THAT(second, Not(HasSubstr("si:")));
  EXPECT_THAT(second, Not(HasSubstr("63:")));
  EXPECT_THAT(second, HasSubstr("4:Mireille,"));

  world->Describe(s, {"Mireille"});
  EXPECT_THAT(world->Poll(s), HasSubstr("63:Mireille,"));

  ASSERT_TRUE(world->ChangeMap(s, "Foret", 4, 18));
  const std::string forest = world->Poll(s);
  EXPECT_THAT(forest, HasSubstr("8:Araignee\\"));
  EXPECT_THAT(forest, Not(HasSubstr("Mireille")));
  EXPECT_THAT(forest, Not(HasSubstr("Loup")));
}

TEST_F(WorldGameTest, MapChangesOnlyToKnownMapsAndCells) {
  const int s = LogIn();
  EXPECT_FALSE(world->ChangeMap(s, "Nulle part", 2, 2));
  EXPECT_FALSE(world->ChangeMap(s, "Grotte", 40, 2));  // the cave is 16 cells wide
  EXPECT_FALSE(world->ChangeMap(s, "Grotte", -2, 2));
  EXPECT_TRUE(world->ChangeMap(s, "Grotte", 6, 18));
  EXPECT_EQ(world->PlayerInfo(s).MapName, "Grotte");
  EXPECT_EQ(world->PlayerInfo(s).CaseX, 6);
}

TEST_F(WorldGameTest, StrikesHitOrMissTheMonsterInFrontOnly) {
  const int s = LogIn();
  world->Poll(s);
  const std::string wolf = WolfAt(32, 24);

  world->Attack(s, 30, 24, 3);  // facing away
  EXPECT_THAT(world->Poll(s), Not(HasSubstr("2:" + wolf)));

  random->next = {5};  // below 20: a miss
  world->Attack(s, 30, 24, 1);
  EXPECT_THAT(world->Poll(s), StartsWith("2:" + wolf + ",-1|"));

  // Damage: 2 + 3 (rolled) + 3 (the sword) + 12 / 5 (Force).
  random->next = {50, 3};
  world->Attack(s, 30, 24, 1);
  EXPECT_THAT(world->Poll(s), StartsWith("2:" + wolf + ",10|"));
  EXPECT_EQ(world->Monsters().front().Vie, 4);
}

TEST_F(WorldGameTest, AKillBringsGoldExperienceLootAndALevel) {
  OneWolf();
  const int s = LogIn();
  world->Poll(s);
  const PlayerInfoFixture before = world->PlayerInfo(s);
  std::string wolf = WolfAt(32, 24);
  // Hit for 7, then for 10 (dead); gold 3 + 4; loot (roll 10 < 50), the second
  // of the wolf's objects (4), into the first free slot (4).
  random->next = {50, 0, 50, 3, 4, 10, 1};
  world->Attack(s, 30, 24, 1);
  world->Attack(s, 30, 24, 1);
  const std::string answer = world->Poll(s);
  EXPECT_THAT(answer, HasSubstr("2:" + wolf + ",7|2:" + wolf + ",10|3:" + wolf + "|52:32,0,20,60,1,3,4,4|"));
  EXPECT_THAT(answer, Not(HasSubstr("8:" + wolf + ",")));
  EXPECT_EQ(world->PlayerInfo(s).Inventaire[4], 4);
  EXPECT_EQ(world->PlayerInfo(s).Gold, before.Gold + 7);

  // Two more kills: the third reaches 60 experience, level 2, healed.
  for (int kill = 0; kill < 2; ++kill) {
    random->next.clear();
    for (int t = 0; t < 40 && world->Monsters().empty(); ++t) world->Tick();  // it comes back
    ASSERT_FALSE(world->Monsters().empty());
    wolf = WolfAt(32, 24);
    random->next = {50, 3, 50, 3, 0, 90};  // no loot
    world->Attack(s, 30, 24, 1);
    world->Attack(s, 30, 24, 1);
  }
  const std::string levelled = world->Poll(s);
  EXPECT_THAT(levelled, HasSubstr(",60,180,2,6,-1,0|"));
  const PlayerInfoFixture after = world->PlayerInfo(s);
  EXPECT_EQ(after.Lvl, 2);
  EXPECT_EQ(after.VieMax, before.VieMax + 6);
  EXPECT_EQ(after.Vie, after.VieMax);
  EXPECT_THAT(levelled, HasSubstr("12:Aldric,6|"));
}

TEST_F(WorldGameTest, DeadMonstersComeBackUnderANewName) {
  const int s = LogIn();
  const std::string wolf = WolfAt(32, 24);
  random->next = {50, 3, 50, 3, 0, 90};
  world->Attack(s, 30, 24, 1);
  world->Attack(s, 30, 24, 1);
  ASSERT_EQ(world->Monsters().size(), 4u);  // a wolf less
  world->Logout(s);  // nobody near: the world only waits
  for (int t = 0; t < 40; ++t) world->Tick();
  const auto monsters = world->Monsters();
  ASSERT_EQ(monsters.size(), 5u);
  for (const auto& m : monsters) EXPECT_NE(m.Name, wolf);
}

TEST_F(WorldGameTest, MonstersBiteTheCharacterUntilItDiesThenItRespawns) {
  OneWolf();
  const int s = LogIn();
  world->Poll(s);
  // The character walks up to the wolves; aslant, one first comes in line
  // with him.
  world->Step(s, kWolfX, kWolfY, 1);
  const std::string wolf = WolfAt(kWolfX + 1, kWolfY + 1);
  world->Tick();
  EXPECT_EQ(world->Monsters().front().X, kWolfX + 1);
  EXPECT_EQ(world->Monsters().front().Y, kWolfY);
  random->next = {50, 3};  // not a miss; a bite of 4
  world->Tick();
  const std::string bitten = world->Poll(s);
  EXPECT_THAT(bitten, StartsWith("8:" + wolf + "," + std::to_string(kWolfX + 1) + "," + std::to_string(kWolfY) +
                                 "|7:|dp:4|"));
  const int full = world->PlayerInfo(s).VieMax;
  EXPECT_EQ(Health(s), full - 4);

  // Defending makes misses likelier and halves the bite.
  random->next = {80, 3};
  world->Defend(s, true);
  for (int t = 0; t < 6; ++t) world->Tick();
  EXPECT_THAT(world->Poll(s), HasSubstr("7:|dp:2|"));
  world->Defend(s, false);

  for (int i = 0; i < 200; ++i) random->next.push_back(i % 2 ? 3 : 50);
  std::string all;
  for (int t = 0; t < 200 && Health(s) > 0; ++t) {
    world->Tick();
    all += world->Poll(s);
  }
  ASSERT_LE(Health(s), 0);
  EXPECT_THAT(all, HasSubstr("|9:Prairie,30,24,0,23,0|"));  // 25 gold less a tenth

  // Dead: no more bites, strikes and steps do nothing.
  world->Poll(s);
  for (int t = 0; t < 12; ++t) world->Tick();
  EXPECT_THAT(world->Poll(s), Not(HasSubstr("dp:")));
  world->Step(s, 20, 20, 1);
  EXPECT_NE(world->PlayerInfo(s).CaseX, 20);

  world->Respawn(s);
  const PlayerInfoFixture p = world->PlayerInfo(s);
  EXPECT_EQ(p.Vie, p.VieMax);
  EXPECT_EQ(p.MapName, "Prairie");
  EXPECT_EQ(p.CaseX, 30);
  EXPECT_EQ(p.CaseY, 24);
}

TEST_F(WorldGameTest, MonstersRoamApartInsideTheirAreaOnFreeCells) {
  const MonsterSpawn wolves = world->Config().Monsters.front();
  ASSERT_EQ(wolves.Type, "Loup");
  const int s = LogIn();
  world->ChangeMap(s, "Grotte", 6, 18);  // out of the wolves' way
  *random = ScriptedRandom{};
  for (int i = 0; i < 4000; ++i) random->next.push_back((i * 7919) % 1000);
  for (int t = 0; t < 300; ++t) {
    world->Tick();
    std::set<std::pair<int, int>> places;
    for (const auto& m : world->Monsters()) {
      if (m.Name.rfind("Loup", 0) != 0) continue;
      // (They may start on one place when the spawn finds no free one.)
      if (t > 0) {
        EXPECT_TRUE(places.insert({m.X, m.Y}).second) << "two wolves on " << m.X << "," << m.Y;
      }
      ASSERT_TRUE(world->Maps()[0].HalfCellFree(m.X, m.Y)) << m.Name << " at " << m.X << "," << m.Y;
      ASSERT_GE(m.X, wolves.X1);
      ASSERT_LE(m.X, wolves.X2);
      ASSERT_GE(m.Y, wolves.Y1);
      ASSERT_LE(m.Y, wolves.Y2);
    }
  }
}

// A new character's first minute, counted in the world's ticks: standing at
// the start, or walking the road's first sights (the sign, the villager) and
// on to the portal at its end, as fast as the client walks (two half-cells a
// tick), no wolf bites him, whatever the dice the wolves roam by.
TEST_F(WorldGameTest, NoWolfBitesANewCharacterInHisFirstMinuteAtTheStartOrOnTheRoad) {
  constexpr int kMinute = 60 * 1000 / kWorldTickMs;
  // Half-cells a new player walks through, in order: the start, the sign's
  // reading place on the road, the villager's, the portal's gap.
  const std::vector<std::pair<int, int>> road = {{demo::kStartX, demo::kStartY},
                                                 {2 * demo::kSignX, demo::kStartY},
                                                 {2 * demo::kSignX, 2 * demo::kSignY + 4},
                                                 {2 * demo::kSignX, 2 * demo::kSignY + 6},
                                                 {2 * demo::kVillagerX, 2 * demo::kSignY + 6},
                                                 {2 * demo::kVillagerX, 2 * demo::kVillagerY + 4},
                                                 {2 * demo::kPortalX - 2, 2 * demo::kPortalY}};
  auto walk = [&](int tick) {
    // Twelve ticks at each place, two half-cells a tick between them.
    std::pair<int, int> at = road.front();
    int left = tick;
    for (std::size_t i = 1; i < road.size() && left > 0; ++i) {
      left -= 12;
      while (left > 0 && at != road[i]) {
        for (int n = 0; n < 2 && at != road[i]; ++n) {
          if (at.first != road[i].first) at.first += at.first < road[i].first ? 1 : -1;
          else at.second += at.second < road[i].second ? 1 : -1;
        }
        --left;
      }
    }
    return at;
  };
  for (const bool walking : {false, true}) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      std::mt19937 dice(seed);
      world = MakeWorld(folder.Path(), random);
      *random = ScriptedRandom{};
      for (int i = 0; i < 4000; ++i) random->next.push_back(static_cast<int>(dice() % 1000));
      const int s = LogIn();
      std::string answers;
      for (int t = 0; t < kMinute; ++t) {
        if (walking) {
          const auto [x, y] = walk(t);
          world->Step(s, x, y, 1);
        }
        world->Tick();
        answers += world->Poll(s);
      }
      EXPECT_THAT(answers, Not(HasSubstr("dp:"))) << (walking ? "walking" : "standing") << ", dice " << seed;
      EXPECT_EQ(Health(s), world->PlayerInfo(s).VieMax);
      if (walking) {
        EXPECT_EQ(world->PlayerInfo(s).CaseX, 2 * demo::kPortalX - 2) << "the walk did not reach the portal";
      }
    }
  }
}

TEST_F(WorldGameTest, TheOtherPlayerWalksItsRoundAndAnswersAGreeting) {
  const int s = LogIn();
  world->Poll(s);
  for (int t = 0; t < 10; ++t) world->Tick();
  const auto bot = world->OtherPlayers().front();
  EXPECT_EQ(bot.Name, "Mireille");
  EXPECT_GT(bot.X, 14);
  EXPECT_EQ(bot.Y, 20);  // along the path

  world->Say(s, "Bonjour Mireille");
  std::string heard;
  for (int t = 0; t < 5; ++t) {
    world->Tick();
    heard += world->Poll(s);
  }
  EXPECT_THAT(heard, HasSubstr("s:Mireille,Bonjour Aldric !|"));
}

TEST_F(WorldGameTest, MireilleBuysAnObjectForGoldAndTheClientIsToldToReadItsData) {
  const int s = LogIn();
  world->Poll(s);
  world->TradeRequest(s, "Personne");
  EXPECT_EQ(world->TradePartner(), "");
  world->TradeRequest(s, "Mireille");
  EXPECT_EQ(world->TradePartner(), "Mireille");
  EXPECT_THAT(world->Poll(s), HasSubstr("18:Mireille|"));

  // The shield (slot 3, object 3) in, a potion in and out again: one price.
  world->TradeOffer(s, 0, 3);
  world->TradeOffer(s, 1, 1);
  world->TradeOffer(s, 1, 0);
  const std::string offers = world->Poll(s);
  EXPECT_THAT(offers, HasSubstr("76:20|76:40|76:20|"));
  world->TradeGold(s, 5);
  world->TradeGold(s, 1000);  // more than held: all of it (25)
  world->TradeGold(s, 5);

  // The accept names the shield's inventory position.
  const PlayerInfoFixture before = world->PlayerInfo(s);
  world->TradeAccept(s, {3, -1, -1, -1, -1});
  EXPECT_THAT(world->Poll(s), HasSubstr("102:|"));
  const PlayerInfoFixture after = world->PlayerInfo(s);
  EXPECT_EQ(after.Inventaire[3], 0);
  EXPECT_EQ(after.Inventaire[0], before.Inventaire[0]);
  EXPECT_EQ(after.Gold, before.Gold + 20 - 5);
  EXPECT_EQ(world->TradePartner(), "");

  world->TradeRequest(s, "Mireille");
  world->TradeOffer(s, 0, 3);
  world->TradeAccept(s, {3, -1, -1, -1, -1});  // the shield is gone
  EXPECT_THAT(world->Poll(s), HasSubstr("121:|"));
  EXPECT_EQ(world->PlayerInfo(s).Gold, after.Gold);
  world->TradeRequest(s, "Mireille");
  world->TradeCancel(s);
  EXPECT_EQ(world->TradePartner(), "");
}

TEST_F(WorldGameTest, PotionsHealAndSpellsHealOrStrike) {
  OneWolf();
  const int s = LogIn();
  world->Poll(s);
  const std::string wolf = WolfAt(32, 24);
  for (int i = 0; i < 10; ++i) random->next.push_back(i % 2 ? 3 : 50);
  for (int t = 0; t < 12; ++t) world->Tick();  // two bites of 4
  const int hurt = Health(s);
  ASSERT_EQ(hurt, world->PlayerInfo(s).VieMax - 8);
  world->PlaceMonster(wolf, 50, 36);  // away again
  world->Poll(s);

  world->UseItem(s, 0);  // a potion: 20, up to the maximum
  EXPECT_EQ(Health(s), world->PlayerInfo(s).VieMax);
  EXPECT_EQ(world->PlayerInfo(s).Inventaire[0], 0);
  world->UseItem(s, 0);  // an empty slot: nothing
  world->UseItem(s, 3);  // a shield is not drunk
  EXPECT_EQ(world->PlayerInfo(s).Inventaire[3], 3);

  const int mana = world->PlayerInfo(s).CurrentMag;
  world->Cast(s, 1, "");
  EXPECT_THAT(world->Poll(s), StartsWith("41:Aldric,Aldric,0|12:Aldric,0|"));
  EXPECT_EQ(world->PlayerInfo(s).CurrentMag, mana - 5);

  random->next = {2};
  world->Cast(s, 2, wolf);
  EXPECT_THAT(world->Poll(s), StartsWith("41:Aldric," + wolf + ",1|2:" + wolf + ",8|"));
  world->Cast(s, 7, wolf);  // no such spell
  EXPECT_EQ(world->PlayerInfo(s).CurrentMag, mana - 9);
}

}  // namespace
}  // namespace qm::test

namespace qm::test {
namespace {

TEST_F(WorldGameTest, TheOtherPlayerAnswersAWhisperPrivately) {
  const int s = LogIn();
  world->Poll(s);
  world->Whisper(s, "Personne salut");  // nobody of that name: no answer
  world->Whisper(s, "mireille tu es la ?");
  std::string heard;
  for (int t = 0; t < 5; ++t) {
    world->Tick();
    heard += world->Poll(s);
  }
  EXPECT_THAT(heard, HasSubstr("si:Mireille(msg) : Chut, Aldric !"));
  EXPECT_THAT(heard, Not(HasSubstr("s:Mireille,Chut")));
  const auto at = heard.find("(msg)");
  EXPECT_EQ(heard.find("(msg)", at + 1), std::string::npos);  // one answer
}

TEST_F(WorldGameTest, AMonsterPlacedAfterLoginComesOnlyOnceAClientIsIn) {
  OneWolf();
  world->PlaceMonsterAfterLogin("Loup", 32, 24, 3);
  for (int t = 0; t < 5; ++t) world->Tick();  // nobody logged in: it waits
  const auto far = world->Monsters().front();
  EXPECT_FALSE(far.X == 32 && far.Y == 24);
  const int s = LogIn();
  for (int t = 0; t < 2; ++t) world->Tick();
  EXPECT_FALSE(world->Monsters().front().X == 32 && world->Monsters().front().Y == 24);
  world->Tick();
  EXPECT_EQ(world->Monsters().front().X, 32);
  EXPECT_EQ(world->Monsters().front().Y, 24);
  EXPECT_EQ(Health(s), world->PlayerInfo(s).VieMax);
}

}  // namespace
}  // namespace qm::test

namespace qm::test {
namespace {

// The cast messages name a known spell by its place in the list and a
// scroll by its negated slot; the scroll is spent, a wrong number casts nothing.
TEST_F(WorldGameTest, CastMessagesNameTheSpellByItsPlaceOrTheScrollBySlot) {
  OneWolf();
  const int s = LogIn();
  world->Poll(s);
  const std::string wolf = WolfAt(32, 24);
  const int mana = world->PlayerInfo(s).CurrentMag;
  ASSERT_EQ(world->PlayerInfo(s).Inventaire[5], 6);

  world->CastMessage(s, 1, "Aldric", false);  // place 1: Soin
  EXPECT_THAT(world->Poll(s), StartsWith("41:Aldric,Aldric,0|"));
  random->next = {2};
  world->CastMessage(s, -5, wolf, true);  // the scroll of slot 5: Etincelle
  EXPECT_THAT(world->Poll(s), StartsWith("41:Aldric," + wolf + ",1|2:" + wolf + ","));
  EXPECT_EQ(world->PlayerInfo(s).Inventaire[5], 0);
  EXPECT_EQ(world->PlayerInfo(s).CurrentMag, mana - 9);

  for (int n : {0, 3, 101, -1000}) world->CastMessage(s, n, wolf, n < 0);
  world->CastMessage(s, -5, wolf, true);  // spent already
  world->CastMessage(s, -0, wolf, true);  // a potion is no scroll
  EXPECT_EQ(world->PlayerInfo(s).CurrentMag, mana - 9);
  EXPECT_EQ(world->PlayerInfo(s).Inventaire[0], 1);
}

}  // namespace
}  // namespace qm::test
