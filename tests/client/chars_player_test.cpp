// The local player's sprite read back from a 32-bit surface: which frame of
// the skin sheet each pose, direction and phase draws, where it lands at
// zoom 1 and 2, what an index off the frame table draws (nothing), and the
// walk-frame ping-pong.
#include <gtest/gtest.h>

#include "tests/client/chars_test_fixture.h"

namespace qm {
namespace {

using test::CharsTest;

// Sheet index of the skin frame (set, direction, phase): column 3 set + phase, row direction.
int SkinIndex(int set, int direction, int phase) { return test::kSkinFirstIndex + direction * 6 + 3 * set + phase; }

class PlayerSpriteTest : public CharsTest {};

TEST_F(PlayerSpriteTest, EachPoseDrawsItsFrameSetAtThePlayersPlace) {
  struct Pose {
    int etat;
    int set;  // -1: nothing drawn
  };
  const Pose poses[] = {{0, 0}, {1, 1}, {2, -1}, {3, 0}, {4, 1}, {5, 0}};
  for (int z = 1; z <= 2; ++z) {
    Prepare(z);
    Game.DecalageX = 3 * z;
    Game.DecalageY = 2 * z;
    Game.Joueur.CentreX = 2;
    Game.Joueur.CentreY = -1;
    auto* player = Add(new TPlayer());
    EXPECT_EQ(player->W, 24 * z);
    EXPECT_EQ(player->H, 32 * z);
    EXPECT_EQ(player->X, 22 * 8 * z);
    EXPECT_EQ(player->Y, 13 * 8 * z);
    EXPECT_EQ(Game.Joueur.Direction, 2);
    // The frame's top-left: 4 units left of X, 16 above Y, then the picture origin.
    const int left = player->X - 4 * z + Game.DecalageX, top = player->Y - 16 * z + Game.DecalageY;
    for (const Pose& pose : poses)
      for (int d = 0; d < 4; ++d)
        for (int f = 0; f < 3; ++f) {
          SCOPED_TRACE(testing::Message() << "zoom " << z << " pose " << pose.etat << " dir " << d << " phase " << f);
          ClearScreen();
          player->EtatAnim = pose.etat;
          player->AnimPhase = f;
          Game.Joueur.Direction = d;
          player->Draw();
          if (pose.set < 0) {
            ASSERT_FALSE(ScreenTouched());
            continue;
          }
          const int expected = SkinIndex(pose.set, d, f);
          // The 2 x 2 corner of each frame is transparent; the rest is the frame's index.
          ASSERT_EQ(IndexAt(left + 2 * z, top), expected);
          ASSERT_EQ(IndexAt(left + 24 * z - 1, top + 32 * z - 1), expected);
          ASSERT_EQ(IndexAt(left, top), -1);
          ASSERT_EQ(IndexAt(left + 24 * z, top + 8 * z), -1);
          ASSERT_EQ(IndexAt(left + 8 * z, top + 32 * z), -1);
        }
  }
}

TEST_F(PlayerSpriteTest, TheLungeShiftsTheFrame) {
  auto* player = Add(new TPlayer());
  player->DecalageDessinX = 5;
  player->DecalageDessinY = -3;
  player->Draw();
  const int left = player->X - 4 + 5, top = player->Y - 16 - 3;
  EXPECT_EQ(IndexAt(left + 2, top), SkinIndex(0, 2, 1));
  EXPECT_EQ(IndexAt(left - 1, top + 4), -1);
  EXPECT_EQ(IndexAt(left + 23, top + 31), SkinIndex(0, 2, 1));
}

TEST_F(PlayerSpriteTest, AnIndexOffTheFrameTableDrawsNothing) {
  auto* player = Add(new TPlayer());
  struct Case {
    int etat, direction, phase;
  };
  const Case cases[] = {{0, 4, 1}, {0, 5, 1}, {0, -1, 1}, {0, 2, 3}, {0, 2, 4}, {0, 2, -1},
                        {1, 2, 3}, {6, 2, 1}, {-1, 2, 1}, {1000, 0, 0}, {0, 2147483647, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.etat << " " << c.direction << " " << c.phase);
    ClearScreen();
    player->EtatAnim = c.etat;
    Game.Joueur.Direction = c.direction;
    player->AnimPhase = c.phase;
    player->Draw();
    EXPECT_FALSE(ScreenTouched());
  }
}

TEST_F(PlayerSpriteTest, WithoutASkinNothingIsDrawn) {
  auto* player = Add(new TPlayer());
  SDL_FreeSurface(Game.SkinSurface);
  Game.SkinSurface = nullptr;
  player->Draw();
  EXPECT_FALSE(ScreenTouched());
}

TEST_F(PlayerSpriteTest, AnimStepRunsThePingPong) {
  auto* player = Add(new TPlayer());
  ASSERT_EQ(player->AnimPhase, 1);
  ASSERT_EQ(player->SensAnim, 1);
  std::vector<int> phases;
  for (int i = 0; i < 36; ++i) {
    player->AnimStep();
    phases.push_back(player->AnimPhase);
  }
  // A change every 9 calls: 2 on the 9th, 1 on the 18th, 0 on the 27th, 1 on the 36th.
  for (int i = 0; i < 36; ++i) {
    const int call = i + 1;
    const int expected = call < 9 ? 1 : call < 18 ? 2 : call < 27 ? 1 : call < 36 ? 0 : 1;
    EXPECT_EQ(phases[static_cast<std::size_t>(i)], expected) << "call " << call;
  }
}

TEST_F(PlayerSpriteTest, APhaseLeftOffTheTableComesBackWhenWalking) {
  auto* player = Add(new TPlayer());
  player->AnimPhase = 7;
  for (int i = 0; i < 9; ++i) player->AnimStep();
  EXPECT_EQ(player->AnimPhase, 1);
  EXPECT_EQ(player->SensAnim, -1);
}

TEST_F(PlayerSpriteTest, CreationAddsTheNameTagWhichFollowsThePlayer) {
  Game.PlayerName = "Arthur";
  auto* player = Add(new TPlayer());
  player->Z = 77;
  const auto tags = All<TName>();
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(tags[0]->Owner.get(), player);
  EXPECT_EQ(tags[0]->Texte, "Arthur");
  SpriteEngine->Move();
  EXPECT_EQ(tags[0]->X, player->X + 12 - 4 - tags[0]->Image->w / 2);
  EXPECT_EQ(tags[0]->Y, player->Y + 13);
  EXPECT_EQ(tags[0]->Z, 77);
  EXPECT_EQ(player->ID, kSpritePlayer);
  EXPECT_EQ(tags[0]->ID, kSpriteEffect);
}

}  // namespace
}  // namespace qm
