// Target selection over a handful of characters around the player: the
// nearest one, stepping along x and y, range, ghosts, the walk check and the
// fight filter that spares the player's party and guild.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "client/graphics/target_selection.h"
#include "client/state/game_state.h"

namespace qm {
namespace {

class TargetTest : public ::testing::Test {
 protected:
  TSprite* Add(const std::string& name, int kind, int x, int y, bool ghost = false, std::string groupe = "",
               std::string guilde = "") {
    auto* s = new TSprite("", 8, 8);
    s->ID = static_cast<std::uint8_t>(kind);
    engine.AddSprite(s);
    info[s] = TargetCandidate{kind, x, y, std::move(groupe), std::move(guilde), ghost};
    names[s] = name;
    return s;
  }
  std::string Pick(TSprite* current, int kind, int mode, bool ghost = false, bool lineCheck = false) {
    TSprite* t = SelectTarget(current, kind, mode, ghost, lineCheck, engine.Sprites, scene);
    return t ? names[t] : "none";
  }
  void SetUp() override {
    scene.CaseX = 20;
    scene.CaseY = 20;
    scene.Describe = [this](const TSprite& s, TargetCandidate& out) {
      const auto it = info.find(&s);
      if (it == info.end()) return false;
      out = it->second;
      return true;
    };
  }

  TSpriteEngine engine{nullptr};
  std::map<const TSprite*, TargetCandidate> info;
  std::map<const TSprite*, std::string> names;
  TargetScene scene;
};

TEST_F(TargetTest, NearestAndStepsTable) {
  TSprite* a = Add("A", 6, 22, 20);
  TSprite* b = Add("B", 6, 25, 21);
  Add("C", 6, 18, 30);
  Add("D", 2, 21, 21);
  TSprite* e = Add("E", 6, 38, 20);  // 18 half-cells away: out of range
  Add("F", 6, 21, 20, true);        // a ghost
  TSprite* g = Add("G", 6, 20, 37);  // 17 away: in range
  Add("plain", 0, 20, 20);
  engine.AddSprite(new TSprite("", 8, 8));  // a sprite that is no character

  struct Case {
    const char* what;
    TSprite* current;
    int kind, mode;
    bool ghost;
    const char* expected;
  } cases[] = {
      {"nearest monster", nullptr, 6, 0, false, "A"},
      {"nearest player", nullptr, 2, 0, false, "D"},
      {"nearest ghost", nullptr, 6, 0, true, "F"},
      {"a valid current target stays in mode 0", b, 6, 0, false, "B"},
      {"a current target out of range is replaced", e, 6, 0, false, "A"},
      {"a current target of another kind is replaced", a, 2, 0, false, "D"},
      {"no current target: steps act as mode 0", nullptr, 6, 1, false, "A"},
      {"next in x from A", a, 6, 1, false, "B"},
      {"next in x past the largest: none, no wrap", b, 6, 1, false, "none"},
      {"previous in x from B: the nearest smaller", b, 6, -1, false, "A"},
      {"previous in x from A", a, 6, -1, false, "G"},
      {"next in y from A", a, 6, 2, false, "B"},
      {"previous in y from G", g, 6, -2, false, "C"},
      {"next in y past the largest", g, 6, 2, false, "none"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Pick(c.current, c.kind, c.mode, c.ghost), c.expected) << c.what;
  }
}

TEST_F(TargetTest, LaterCandidateMustBeNearerOnBothAxes) {
  Add("X", 6, 25, 21);
  Add("Y", 6, 22, 22);  // nearer on x, farther on y than X
  EXPECT_EQ(Pick(nullptr, 6, 0), "X");
  Add("Z", 6, 21, 20);
  EXPECT_EQ(Pick(nullptr, 6, 0), "Z");
}

TEST_F(TargetTest, OutOfRangeCurrentWithoutCandidatesIsReturnedAsGiven) {
  TSprite* far = Add("far", 6, 2, 20);  // 18 away on x
  EXPECT_EQ(Pick(far, 6, 0), "far");
  TSprite* edge = Add("edge", 6, 3, 20);  // 17 away: in range
  EXPECT_EQ(Pick(far, 6, 0), "edge");
  EXPECT_EQ(Pick(edge, 6, 0), "edge");
}

TEST_F(TargetTest, StepsNeverChooseZero) {
  scene.CaseX = 10;
  scene.CaseY = 10;
  Add("zero", 6, 0, 0);
  TSprite* five = Add("five", 6, 5, 5);
  EXPECT_EQ(Pick(five, 6, -1), "none");
  EXPECT_EQ(Pick(five, 6, -2), "none");
  EXPECT_EQ(Pick(nullptr, 6, 0), "five");
}

TEST_F(TargetTest, TheWalkCheck) {
  TSprite* a = Add("A", 6, 22, 20);
  Add("B", 6, 25, 21);
  std::set<std::pair<int, int>> walls = {{22, 20}};
  scene.LineWalkable = [&](int x, int y) { return walls.count({x, y}) == 0; };
  EXPECT_EQ(Pick(nullptr, 6, 0, false, true), "B");
  EXPECT_EQ(Pick(nullptr, 6, 0, false, false), "A");
  // A current target behind a wall counts as none: mode 0 takes the nearest
  // reachable one; a step finds nothing (no current position to step from).
  EXPECT_EQ(Pick(a, 6, 0, false, true), "B");
  EXPECT_EQ(Pick(a, 6, 1, false, true), "none");
  // Only players and monsters are checked.
  TSprite* ev = Add("event", 5, 22, 20);
  EXPECT_EQ(Pick(ev, 5, 0, false, true), "event");
}

TEST_F(TargetTest, TheLocalPlayerIsNeverOffered) {
  TSprite* me = Add("me", 2, 20, 20);
  Add("other", 2, 24, 24);
  scene.PlayerSprite = me;
  EXPECT_EQ(Pick(nullptr, 2, 0), "other");
}

TEST_F(TargetTest, FightFilterSparesThePartyThenTheGuild) {
  Add("friend", 2, 21, 20, false, "alpha", "Loups");
  Add("guildmate", 2, 22, 20, false, "", "Loups");
  Add("stranger", 2, 23, 20, false, "beta", "Loups");
  scene.Groupe = "ALPHA";
  scene.Guilde = "Loups";
  EXPECT_EQ(Pick(nullptr, 2, 0), "friend");
  scene.FightFilter = true;
  // Party names compare without letter case; without a party on one side the
  // guild decides, exactly.
  EXPECT_EQ(Pick(nullptr, 2, 0), "stranger");
  scene.Groupe = "";
  EXPECT_EQ(Pick(nullptr, 2, 0), "none");
  scene.Guilde = "loups";
  EXPECT_EQ(Pick(nullptr, 2, 0), "friend");
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST(FightFilter, AppliesToAimedSpellsOfModeOneInFightZones) {
  const auto saved = Game.Tables.MagicList;
  Game.Tables.MagicList.assign(2, TMagie{});
  Game.Tables.MagicList[1].ModeCible = 1;
  struct Case {
    int sortChoisi, zone;
    bool applies;
  } cases[] = {{1, 2, true}, {1, 5, true}, {1, 1, false}, {0, 2, false}, {-1, 2, false}, {2, 2, false}, {99, 3, false}};
  for (const auto& c : cases) EXPECT_EQ(FightFilterApplies(c.sortChoisi, c.zone), c.applies) << c.sortChoisi << "," << c.zone;
  Game.Tables.MagicList = saved;
}

}  // namespace
}  // namespace qm
