// The flasks after a script assignment, through the program's own wiring:
// the health and mana pictures show the new values as soon as the line has
// run, whatever changed them (the line itself or the bounds of the derived
// statistics).
#include <gtest/gtest.h>

#include <string>

#include "client/game/frame_loop.h"
#include "client/game/room_links.h"
#include "client/graphics/event_moves.h"
#include "client/scene/event_pages.h"
#include "client/script/assignments.h"
#include "client/script/script_state.h"
#include "client/script/vocabulary.h"
#include "client/windows/flasks.h"
#include "tests/client/assign_test_support.h"
#include "tests/client/status_test_fixture.h"

namespace qm {
namespace {

class AssignFlasksTest : public test::StatusTest {
 protected:
  void SetUp() override {
    StatusTest::SetUp();
    InitVocabularies();
    InstallRoomLinks();
    test::SetLevelOneCharacter(Game);
    PlayerRecord& p = Game.Joueur;
    p.Vie = 0;
    p.CurrentMag = 12;
    CreateStatusSprites(true, false);
    vie_ = dynamic_cast<TFioleVie*>(Program.FioleVie.get());
    mana_ = dynamic_cast<TFioleMana*>(Program.FioleMana.get());
    ASSERT_TRUE(vie_ && mana_);
  }
  void TearDown() override {
    StatusTest::TearDown();
    FreeVocabularies();
    ScriptHooks = ScriptServices{};
    EventPageHooks = EventPageServices{};
    EventMoves = EventMoveServices{};
  }

  // The level a flask's picture shows: the rows of its first frame below the
  // neck that are not the empty body.
  static int Shown(TFiole* flask, std::uint8_t empty) {
    return kFlaskLevels - Count(flask->Image, 8, 21, 1, kFlaskLevels, empty);
  }
  int Health() const { return Shown(vie_, test::kHealthEmpty); }
  int Mana() const { return Shown(mana_, test::kManaEmpty); }

  TFioleVie* vie_ = nullptr;
  TFioleMana* mana_ = nullptr;
};

TEST_F(AssignFlasksTest, BothFlasksShowTheValuesAnAssignmentLeaves) {
  ASSERT_EQ(Health(), 0);
  ASSERT_EQ(Mana(), 48);

  ExecuteAssignment(0, 0, 0, 0, "%Vie%", "%VieMax%");
  EXPECT_EQ(Game.Joueur.Vie, 39);
  EXPECT_EQ(Health(), 48);
  EXPECT_EQ(Mana(), 48);

  ExecuteAssignment(0, 0, 0, 1, "%CurrentMag%", "3");
  EXPECT_EQ(Mana(), 12);  // 3 of 12
  EXPECT_EQ(Health(), 48);

  // Magic fallen to 0 (as the server's data may bring it): the derived
  // maximum becomes 2 and mana is held to it, on a line that names neither.
  Game.Joueur.Magie = 0;
  ExecuteAssignment(0, 0, 0, 2, "%Alignement%", "50");
  EXPECT_EQ(Game.Joueur.MagMax, 2);
  EXPECT_EQ(Game.Joueur.CurrentMag, 2);
  EXPECT_EQ(Mana(), 48);

  // A line that is no player value refreshes them all the same.
  Game.Joueur.Vie = 13;
  ExecuteAssignment(0, 0, 0, 3, "Variable[1]", "1");
  EXPECT_EQ(Health(), 16);  // 13 of 39
}

}  // namespace
}  // namespace qm
