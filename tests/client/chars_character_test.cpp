// Other characters: the range test, creation (files fetched, fallback sheet,
// refused names, translucency, the tag of other players), the frame drawn
// for each pose read back from a surface, walking, the poses' timing, the
// end of a path, idling events, layers and the map edge.
#include <gtest/gtest.h>

#include <climits>

#include "client/graphics/target_selection.h"
#include "tests/client/chars_test_fixture.h"

namespace qm {
namespace {

using test::CharsTest;

// Each case moves the view's centre and scroll, then asks whether cell x,y lies within 26
// half-cells of the player's cell less the centre, or of the spot the scroll moves the camera to
// (scroll / 8 half-cells). For example, CentreX -5 puts the player's reach at 30 + 5 + 26 = 61,
// and ScrollX 80 widens the right edge to 56 + 10 = 66.
TEST(IsNearPlayer, TwentySixHalfCellsAroundThePlayerOrTheCamera) {
  CharacterView v;
  v.CaseX = 30;
  v.CaseY = 30;
  struct Case {
    int centreX, centreY, scrollX, scrollY;
    int x, y;
    bool near;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 56, 30, true},   {0, 0, 0, 0, 57, 30, false},  {0, 0, 0, 0, 4, 30, true},
      {0, 0, 0, 0, 3, 30, false},   {0, 0, 0, 0, 30, 57, false},  {0, 0, 0, 0, 56, 56, true},
      // The camera 10 half-cells to the right: what it shows counts too.
      {0, 0, 80, 0, 66, 30, true},  {0, 0, 80, 0, 67, 30, false}, {0, 0, 80, 0, 4, 30, true},
      {0, 0, 0, -80, 30, -6, true}, {0, 0, 0, -80, 30, -7, false},
      // The player's place shifted on screen.
      {-5, 0, 0, 0, 61, 30, true},  {-5, 0, 0, 0, 62, 30, false}, {0, 3, 0, 0, 30, 1, true},
      // Far beyond: no overflow.
      {0, 0, 0, 0, INT_MAX, 30, false}, {0, 0, 0, 0, INT_MIN, INT_MIN, false}, {7, 7, 9, 9, INT_MAX, INT_MIN, false},
  };
  // One view is reused, but every case writes all four fields, so no case inherits the previous
  // one's shift.
  for (const Case& c : cases) {
    v.CentreX = c.centreX;
    v.CentreY = c.centreY;
    v.ScrollX = c.scrollX;
    v.ScrollY = c.scrollY;
    EXPECT_EQ(IsNearPlayer(c.x, c.y, v), c.near)
        << c.x << "," << c.y << " centre " << c.centreX << "," << c.centreY << " scroll " << c.scrollX << ","
        << c.scrollY;
  }
}

// The player stands at 30,30 in every test below, so each distance and screen place is counted
// from that cell.
class CharacterTest : public CharsTest {
 protected:
  void SetUp() override {
    CharsTest::SetUp();
    Game.Joueur.CaseX = 30;
    Game.Joueur.CaseY = 30;
  }
  // Each Move is one frame, so n is the number of frames run.
  void Moves(TMChar* c, int n) {
    for (int i = 0; i < n; ++i) c->Move();
  }
};

// 56 is exactly 26 half-cells from the player at 30 and stays alive; 57 is one more and is dead
// when built, with no picture loaded.
TEST_F(CharacterTest, CreatedOutOfRangeItIsDeadAtOnce) {
  TMChar* edge = Add(NewMonster(56, 30));
  TMChar* beyond = Add(NewMonster(57, 30));
  EXPECT_FALSE(edge->IsDead);
  EXPECT_TRUE(beyond->IsDead);
  EXPECT_EQ(beyond->Image, nullptr);
  // Only the one in range fetched its files.
  EXPECT_EQ(fetched_, (std::vector<std::string>{"Chipset\\monstre.png", "Sound\\coup.wav", "Sound\\sort.wav"}));
  // The engine's move drops the dead sprite, which leaves one.
  SpriteEngine->Move();
  EXPECT_EQ(SpriteEngine->Sprites.Count(), 1);

  // The player steps away: 27 half-cells now, gone at the next move.
  Game.Joueur.CaseX = 29;
  SpriteEngine->Move();
  EXPECT_TRUE(edge->IsDead);
}

// The expected values show the argument order: name, group, guild, sheet, three sounds, sheet
// place, frame size, cell, event cell, facing, then layer, life, kind, path end, speed and
// blocking. The speed -5 is stored as its size, 5.
TEST_F(CharacterTest, CreationStoresItsArgumentsAndPlacesIt) {
  View.ScrollX = 16;
  Game.Joueur.CentreX = 1;
  auto* c = Add(new TMChar("Loup", "meute", "bois", "Chipset\\monstre.png", "a.wav", "b.wav", "c.wav", 16, 32, 16,
                           16, 33, 28, 4, 5, 3, 0, 2, 77, kSpriteMonster, kPathVanish, -5, true));
  EXPECT_EQ(c->ID, kSpriteMonster);
  EXPECT_EQ(c->Nom, "Loup");
  EXPECT_EQ(c->Groupe, "meute");
  EXPECT_EQ(c->Guilde, "bois");
  EXPECT_EQ(c->Chipset, "Chipset\\monstre.png");
  EXPECT_EQ(c->FeuilleX, 16);
  EXPECT_EQ(c->FeuilleY, 32);
  EXPECT_EQ(std::make_pair(c->PosX, c->PosY), std::make_pair(33, 28));
  EXPECT_EQ(std::make_pair(c->CibleX, c->CibleY), std::make_pair(33, 28));
  EXPECT_EQ(std::make_pair(c->EvX, c->EvY), std::make_pair(4, 5));
  EXPECT_EQ(std::make_pair(c->CibleSauveeX, c->CibleSauveeY), std::make_pair(-1, -1));
  EXPECT_EQ(c->Direction, 3);
  EXPECT_EQ(c->Couche, 2);
  EXPECT_EQ(c->Vie, 77);
  EXPECT_EQ(c->VieMax, 77);
  EXPECT_EQ(c->FinTrajet, kPathVanish);
  EXPECT_EQ(c->Vitesse, 5);
  EXPECT_TRUE(c->Bloquant);
  EXPECT_TRUE(c->Visible);
  EXPECT_EQ(c->AnimPhase, 1);
  EXPECT_EQ(c->EtatAnim, kAnimNormal);
  // Screen X is 8 × (PosX + 20 + the player's CentreX − ScrollX / 8 − the player's CaseX), so 8 ×
  // (33 + 20 + 1 − 2 − 30) = 176.
  EXPECT_EQ(c->X, 8 * (33 + 20 + 1 - 2 - 30));
  EXPECT_EQ(c->Y, 8 * (28 + 14 + 0 - 0 - 30));
  EXPECT_EQ(All<TName>().size(), 0u);  // monsters carry no tag
  EXPECT_EQ(fetched_, (std::vector<std::string>{"Chipset\\monstre.png", "a.wav", "b.wav", "c.wav"}));
}

// The frame index is the first monster index + facing × 6 + 3 × set + phase. Poses 0 and 5 use set
// 0, poses 1 and 4 use set 1, and the rest draw nothing. For example, pose 1, facing 2, phase 1
// gives first + 16.
TEST_F(CharacterTest, EachPoseDrawsItsFrameSet) {
  struct Pose {
    int etat, set;  // set -1: nothing drawn
  };
  const Pose poses[] = {{0, 0}, {1, 1}, {2, -1}, {3, -1}, {4, 1}, {5, 0}, {6, -1}, {-1, -1}};
  for (int z = 1; z <= 2; ++z) {
    Prepare(z);
    Game.Joueur.CaseX = Game.Joueur.CaseY = 30;
    Game.DecalageX = 3 * z;
    auto* c = Add(NewMonster(32, 31));
    c->Move();
    // DecalageX is not part of X; it is added only when drawing, which is why left adds it back.
    ASSERT_EQ(c->X, z * 8 * (32 + 20 - 30));
    ASSERT_EQ(c->Y, z * 8 * (31 + 16 - 1 - 30));
    // A 16-unit frame is drawn at X, 8 units above Y.
    const int left = c->X + Game.DecalageX, top = c->Y - 8 * z;
    for (const Pose& p : poses)
      for (int d = 0; d < 4; ++d)
        for (int f = 0; f < 3; ++f) {
          SCOPED_TRACE(testing::Message() << "zoom " << z << " pose " << p.etat << " dir " << d << " phase " << f);
          ClearScreen();
          c->EtatAnim = p.etat;
          c->Direction = d;
          c->AnimPhase = f;
          c->Draw();
          if (p.set < 0) {
            ASSERT_FALSE(ScreenTouched());
            continue;
          }
          const int expected = test::kMonsterFirstIndex + d * 6 + 3 * p.set + f;
          // Two probes inside the frame, one near its top and one at its bottom-right pixel, must
          // carry the expected index; the two probes after them must stay untouched.
          ASSERT_EQ(IndexAt(left + 2 * z, top), expected);
          ASSERT_EQ(IndexAt(left + 16 * z - 1, top + 16 * z - 1), expected);
          ASSERT_EQ(IndexAt(left, top), -1);
          ASSERT_EQ(IndexAt(left + 16 * z, top + 4 * z), -1);
        }
  }
}

TEST_F(CharacterTest, IndicesOffTheTableAndHiddenCharactersDrawNothing) {
  auto* c = Add(NewMonster(32, 31));
  c->Move();
  struct Case {
    int etat, direction, phase;
  };
  // Facings outside 0–3 and phases outside 0–2 (and phase 4 in pose 4) must draw nothing rather
  // than read past the frame table.
  const Case cases[] = {{0, 4, 1}, {0, -1, 1}, {0, 9, 1}, {0, 1, 3}, {0, 1, -2}, {4, 1, 4}, {0, INT_MIN, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.etat << " " << k.direction << " " << k.phase);
    ClearScreen();
    c->EtatAnim = k.etat;
    c->Direction = k.direction;
    c->AnimPhase = k.phase;
    c->Draw();
    EXPECT_FALSE(ScreenTouched());
  }
  c->EtatAnim = 0;
  c->Direction = 1;
  c->AnimPhase = 1;
  // A hidden character draws nothing even with valid indices; showing it again draws at once.
  c->Visible = false;
  ClearScreen();
  c->Draw();
  EXPECT_FALSE(ScreenTouched());
  c->Visible = true;
  c->Draw();
  EXPECT_TRUE(ScreenTouched());
}

// With 16-unit frames, sheet place 16,16 is one frame right and one row down. With six frames per
// row, facing 0 and phase 0 give first + 1 + 6 = first + 7.
TEST_F(CharacterTest, SheetPlaceFallbackPictureAndTranslucency) {
  // A block of the sheet one frame right and one down.
  auto* c = Add(new TMChar("Rat", "", "", "Chipset\\monstre.png", "", "", "", 16, 16, 16, 16, 32, 31, 0, 0, 0, 0, 0,
                           1, kSpriteMonster, 0, 1, false));
  c->Move();
  c->AnimPhase = 0;
  c->Draw();
  EXPECT_EQ(IndexAt(c->X + 4, c->Y - 8 + 4), test::kMonsterFirstIndex + 7);

  // A missing sheet and a refused name both fall back on the warrior.
  for (const char* chipset : {"Chipset\\absent.png", "../../etc/passwd", "Chipset\\..\\..\\x.png"}) {
    SCOPED_TRACE(chipset);
    // The argument after the facing is 1 here and 0 for c, which is what separates the half-alpha
    // picture from the opaque one.
    auto* w = Add(new TMChar("X", "", "", chipset, "", "", "", 0, 0, 24, 32, 32, 31, 0, 0, 2, 1, 0, 1,
                             kSpriteMonster, 0, 1, false));
    ASSERT_NE(w->Image, nullptr);
    // The fallback warrior sheet is six 24-unit frames wide, 144 in all.
    EXPECT_EQ(w->Image->w, 24 * 6);
    EXPECT_NE(w->Image->flags & SDL_SRCALPHA, 0u);  // transparent 1
    EXPECT_EQ(w->Image->format->alpha, 128);
  }
  EXPECT_EQ(c->Image->flags & SDL_SRCALPHA, 0u);
}

TEST_F(CharacterTest, WalkingLeftAtSpeedThree) {
  auto* c = Add(NewMonster(32, 31, 3));
  c->CibleX = 30;
  // Each move adds −3 to PasX. At −9 the offset passes a half-cell, so PosX drops by one and PasX
  // resets to 0; the leftover unit is dropped. At the target nothing changes.
  const int expected[][2] = {{32, -3}, {32, -6}, {31, 0}, {31, -3}, {31, -6}, {30, 0}, {30, 0}};
  for (const auto& e : expected) {
    c->Move();
    EXPECT_EQ(c->PosX, e[0]);
    EXPECT_EQ(c->PasX, e[1]);
    EXPECT_EQ(c->Direction, 3);
  }
  // Placed with its step offset.
  c->CibleX = 31;
  // Facing right with PasX 3, the character is drawn 3 units past its cell's place, 3 + 8 × (30 +
  // 20 − 30) = 163.
  c->Move();
  EXPECT_EQ(c->PasX, 3);
  EXPECT_EQ(c->Direction, 1);
  EXPECT_EQ(c->X, 3 + (30 + 20 - 30) * 8);
}

TEST_F(CharacterTest, ATargetLeftAndAboveMovesBothWaysAndFacesUp) {
  auto* c = Add(NewMonster(32, 32, 2));
  c->CibleX = 31;
  c->CibleY = 31;
  c->Move();
  EXPECT_EQ(c->PasX, -2);
  EXPECT_EQ(c->PasY, -2);
  EXPECT_EQ(c->Direction, 0);
  // A target both left and above steps both axes by the speed in one move and faces up (0). One
  // walk step is counted per axis.
  EXPECT_EQ(c->CompteurAnim, 2);  // two walk steps counted
}

// The speed's size, whatever it is: above 8 it carries an offset of the other
// sign further than a capped speed would, and the widest speeds step at once.
TEST_F(CharacterTest, AnySpeedWalksByItsSizeFromAnOffsetOfEitherSign) {
  enum Way { kLeft, kRight, kUp, kDown };
  struct Case {
    Way way;
    int speed, pas;  // the step offset on the walked axis before the move
    int moved;       // half-cells moved
    int pasAfter;
  };
  // The offset moves by the speed's size in the walked way. Reaching ±8 moves one half-cell and
  // zeroes the offset; anything short of that stays as the new offset. For example, right at 12
  // from −5 gives 7 and no move, while from −4 it gives 8 and a move. At most one half-cell is
  // moved per move.
  const Case cases[] = {
      {kLeft, -12, 5, 0, -7},           {kLeft, -12, -3, 1, 0},         {kLeft, 9, 7, 0, -2},
      {kLeft, 8, 1, 0, -7},             {kRight, 9, -7, 0, 2},          {kRight, 12, -5, 0, 7},
      {kRight, 12, -4, 1, 0},           {kRight, -12, 3, 1, 0},         {kUp, -12, 5, 0, -7},
      {kUp, 12, -7, 1, 0},              {kDown, 9, -7, 0, 2},           {kDown, -12, -5, 0, 7},
      {kLeft, INT_MIN, 7, 1, 0},        {kRight, INT_MIN, -7, 1, 0},    {kUp, INT_MIN, 7, 1, 0},
      {kDown, INT_MIN, -7, 1, 0},       {kLeft, INT_MAX, -7, 1, 0},     {kRight, INT_MAX, 7, 1, 0},
      {kUp, INT_MAX, 7, 1, 0},          {kDown, INT_MAX, 7, 1, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << "way " << t.way << " speed " << t.speed << " offset " << t.pas);
    auto* c = Add(NewMonster(32, 31, t.speed));
    // The size is compared as 64 bits because INT_MIN's size, 2147483648, does not fit an int.
    EXPECT_EQ(c->Vitesse, t.speed < 0 ? -static_cast<std::int64_t>(t.speed) : t.speed);
    const bool alongX = t.way == kLeft || t.way == kRight;
    const int sign = t.way == kLeft || t.way == kUp ? -1 : 1;
    (alongX ? c->CibleX : c->CibleY) += 4 * sign;
    (alongX ? c->PasX : c->PasY) = t.pas;
    c->Move();
    EXPECT_EQ(alongX ? c->PosX : c->PosY, (alongX ? 32 : 31) + sign * t.moved);
    EXPECT_EQ(alongX ? c->PasX : c->PasY, t.pasAfter);
    EXPECT_EQ(alongX ? c->PasY : c->PasX, 0);
    EXPECT_EQ(c->Direction, t.way == kLeft ? 3 : t.way == kRight ? 1 : t.way == kUp ? 0 : 2);
    EXPECT_TRUE(c->Visible);
  }
}

TEST_F(CharacterTest, AttackPoseLastsFortyTwoFramesWithOneSound) {
  // Speed 1, layer 1: layer 1 adds 60 to Z once the pose is over.
  auto* c = Add(NewMonster(32, 31, 1, 1));
  c->CibleX = 40;  // a target: the pose holds it still
  c->EtatAnim = kAnimAttack;
  // The recorded channel below is 3, the value queued here.
  clock_.QueueRandom(3);
  std::vector<int> phases;
  for (int i = 0; i < 42; ++i) {
    c->Move();
    phases.push_back(c->AnimPhase);
    ASSERT_EQ(c->Z, c->Y) << "the pose ignores the layer";
  }
  // 42 frames in three phases of 14. The 43rd move ends the pose and walks in that same move.
  for (int i = 0; i < 42; ++i) EXPECT_EQ(phases[static_cast<std::size_t>(i)], i / 14) << i;
  EXPECT_EQ(c->EtatAnim, kAnimAttack);
  EXPECT_EQ(c->PosX, 32);
  EXPECT_EQ(c->PasX, 0);
  EXPECT_EQ(sounds_, std::vector<std::string>{"Sound\\coup.wav"});
  EXPECT_EQ(channels_, std::vector<int>{3});
  c->Move();
  EXPECT_EQ(c->EtatAnim, kAnimNormal);
  EXPECT_EQ(c->PasX, 1);  // walks again in the same move
  EXPECT_EQ(c->Z, c->Y + 60);
  EXPECT_EQ(sounds_.size(), 1u);

  // A projectile keeps walking while it strikes.
  auto* p = Add(NewMonster(32, 31, 2));
  // A character that vanishes at its path's end keeps stepping while in the attack pose, unlike
  // the one above.
  p->FinTrajet = kPathVanish;
  p->CibleX = 40;
  p->EtatAnim = kAnimAttack;
  p->Move();
  EXPECT_EQ(p->PasX, 2);
  EXPECT_EQ(p->EtatAnim, kAnimAttack);
}

// The defence pose lasts 60 frames in three phases of 20. It shifts the drawing 2 × phase × zoom
// units against the facing. For example, facing up at frame 45 and zoom 2 gives DecalageDessinY 2
// × 2 × 2 = 8.
TEST_F(CharacterTest, DefencePoseRecoilsAgainstTheFacing) {
  for (int z = 1; z <= 2; ++z) {
    Prepare(z);
    Game.Joueur.CaseX = Game.Joueur.CaseY = 30;
    struct Facing {
      int direction, dx, dy;  // recoil sign on each axis
    };
    for (const Facing f : {Facing{0, 0, 1}, Facing{1, -1, 0}, Facing{2, 0, -1}, Facing{3, 1, 0}}) {
      SCOPED_TRACE(testing::Message() << "zoom " << z << " direction " << f.direction);
      auto* c = Add(NewMonster(32, 31));
      c->Direction = f.direction;
      c->EtatAnim = kAnimDefence;
      for (int i = 0; i < 60; ++i) {
        c->Move();
        const int d = 2 * (i / 20) * z;
        ASSERT_EQ(c->AnimPhase, i / 20) << i;
        ASSERT_EQ(c->DecalageDessinX, f.dx * d) << i;
        ASSERT_EQ(c->DecalageDessinY, f.dy * d) << i;
      }
      c->Move();
      EXPECT_EQ(c->EtatAnim, kAnimNormal);
      EXPECT_EQ(c->DecalageDessinX, 0);
      EXPECT_EQ(c->DecalageDessinY, 0);
      EXPECT_EQ(c->AnimPhase, 1);
      // Each facing gets a fresh character; the old one is killed so it plays no part in the next
      // case.
      c->Kill();
    }
  }
  // Walking goes on during the pose.
  auto* w = Add(NewMonster(32, 31, 1));
  w->CibleY = 35;
  w->EtatAnim = kAnimDefence;
  w->Move();
  EXPECT_EQ(w->PasY, 1);
  EXPECT_EQ(w->Direction, 2);  // facing kept while posing: it was already 2
}

TEST_F(CharacterTest, SpellPoseHidesTheCharacterForItsLength) {
  auto* c = Add(NewMonster(32, 31));
  c->EtatAnim = kAnimSpell;
  // DureeEtat sets the pose's length: 30 hidden frames. The 31st move ends the pose and clears
  // DureeEtat.
  c->DureeEtat = 30;
  for (int i = 0; i < 30; ++i) {
    c->Move();
    ClearScreen();
    c->Draw();
    ASSERT_FALSE(ScreenTouched()) << i;
  }
  EXPECT_EQ(sounds_, std::vector<std::string>{"Sound\\sort.wav"});
  c->Move();
  EXPECT_EQ(c->EtatAnim, kAnimNormal);
  EXPECT_EQ(c->DureeEtat, 0);
  ClearScreen();
  c->Draw();
  EXPECT_TRUE(ScreenTouched());
}

// A held pose lasts DureeEtat moves. For a ghost, or while the player is blocked, it ends in the
// very first move, so no move counts as held.
TEST_F(CharacterTest, HeldPoseEndsAtItsLengthOrAtOnceForAGhostOrABlockedPlayer) {
  struct Case {
    const char* what;
    bool ghost, bloque;
    int frames;  // moves spent in the pose
  };
  for (const Case& k : {Case{"held", false, false, 12}, Case{"ghost", true, false, 0}, Case{"blocked", false, true, 0}}) {
    SCOPED_TRACE(k.what);
    Game.Bloque = k.bloque;
    auto* c = Add(NewMonster(32, 31));
    c->Fantome = k.ghost;
    c->EtatAnim = kAnimHeld;
    c->DureeEtat = 12;
    int held = 0;
    for (int i = 0; i < 20 && c->EtatAnim == kAnimHeld; ++i) {
      c->Move();
      if (c->EtatAnim == kAnimHeld) ++held;
    }
    EXPECT_EQ(held, k.frames);
    EXPECT_EQ(c->EtatAnim, kAnimNormal);
    EXPECT_EQ(c->AnimPhase, 1);
    c->Kill();
  }
}

// An attack pose ends on the 43rd frame counted. other starts at 30 and ends after 13 moves; event
// starts at 0 and needs 43. Only the end of the sprite the script waits for clears the wait.
TEST_F(CharacterTest, AnEventsPoseEndReleasesTheScriptWaitingForIt) {
  Game.Bloque = true;
  auto* event = Add(NewMonster(32, 31, 1, 0, kSpriteMovingEvent));
  auto* other = Add(NewMonster(33, 31, 1, 0, kSpriteMovingEvent));
  event->EtatAnim = kAnimAttack;
  other->EtatAnim = kAnimAttack;
  other->CompteurEtat = 30;
  World.ScriptWaitSprite = event;
  Moves(other, 13);  // another event's pose ends: the wait goes on
  EXPECT_EQ(other->EtatAnim, kAnimNormal);
  EXPECT_EQ(World.ScriptWaitSprite.get(), event);
  Moves(event, 43);
  EXPECT_EQ(event->EtatAnim, kAnimNormal);
  EXPECT_FALSE(World.ScriptWaitSprite);
}

// At speed 8 each move is a full half-cell: 33, then 34, and the move made at the target kills it.
TEST_F(CharacterTest, EndOfPath) {
  // Vanishes at its target.
  auto* arrow = Add(NewMonster(32, 31, 8));
  arrow->FinTrajet = kPathVanish;
  arrow->CibleX = 34;
  Moves(arrow, 2);
  EXPECT_FALSE(arrow->IsDead);
  arrow->Move();
  EXPECT_TRUE(arrow->IsDead);

  // A double gives the place back to the player: a new player sprite there.
  World.DecalagePasX = 4;
  World.DirectionPas = 2;
  auto* twin = Add(new TMChar("", "", "", "Chipset\\joueur.png", "", "", "", 0, 0, 24, 32, 30, 30, 0, 0, 1, 0, 0, 0,
                              0, kPathGiveBack, 3, false));
  Doublure = twin;
  twin->CibleX = 33;
  for (int i = 0; i < 20 && !twin->IsDead; ++i) twin->Move();
  EXPECT_TRUE(twin->IsDead);
  EXPECT_FALSE(Doublure);
  ASSERT_TRUE(Player);
  EXPECT_EQ(SpriteEngine->Sprites.IndexOf(Player.get()) >= 0, true);
  EXPECT_EQ(Game.Joueur.CaseX, 33);
  EXPECT_EQ(Game.Joueur.CaseY, 30);
  EXPECT_EQ(World.DecalagePasX, 0);
  EXPECT_EQ(World.DirectionPas, 0);

  // With a player already there it stays as an ordinary character at speed 1.
  auto* copy = Add(NewMonster(32, 31, 3));
  copy->FinTrajet = kPathGiveBack;
  copy->Move();
  EXPECT_FALSE(copy->IsDead);
  EXPECT_EQ(copy->FinTrajet, kPathNothing);
  EXPECT_EQ(copy->Vitesse, 1);
}

// At 45 − 10 = 35 half-cells both are out of range. An open dialogue spares every character;
// otherwise only the sprite the script waits for survives. The event that dies also clears its
// grid cell's link.
TEST_F(CharacterTest, OutOfRangeEventsUnlinkTheirCellUnlessADialogueOrAScriptHoldsThem) {
  auto* event = Add(NewMonster(45, 31, 1, 0, kSpriteMovingEvent));
  event->EvX = 22;
  event->EvY = 15;
  World.EventGrid(22, 15).Sprite = event;
  auto* held = Add(NewMonster(45, 32, 1, 0, kSpriteMonster));
  World.ScriptWaitSprite = held;
  Game.Joueur.CaseX = 10;  // 35 half-cells away now

  Game.InDialogue = true;
  event->Move();
  held->Move();
  EXPECT_FALSE(event->IsDead);
  EXPECT_FALSE(held->IsDead);

  Game.InDialogue = false;
  event->Move();
  held->Move();
  EXPECT_TRUE(event->IsDead);
  EXPECT_FALSE(World.EventGrid(22, 15).Sprite);
  EXPECT_FALSE(held->IsDead);
}

// The event's cell 16,15 lies at half-cells 32,30, twice its coordinates. After 16 idle moves the
// target is unchanged; the 17th sends a moving page's event back there and resets Immobile.
TEST_F(CharacterTest, AnIdleWandererGoesBackToItsCell) {
  TEventPage page;
  page.Mobile = true;
  World.EventGrid(16, 15).Pages = {page};
  World.EventGrid(16, 15).PageCourante = 0;
  auto* event = Add(NewMonster(34, 31, 1, 0, kSpriteMovingEvent));
  event->EvX = 16;
  event->EvY = 15;
  Moves(event, 16);
  EXPECT_EQ(std::make_pair(event->CibleX, event->CibleY), std::make_pair(34, 31));
  event->Move();  // the 17th idle frame
  EXPECT_EQ(std::make_pair(event->CibleX, event->CibleY), std::make_pair(32, 30));
  EXPECT_EQ(event->Immobile, 0);

  // A page that does not move keeps it where it stands.
  World.EventGrid(16, 15).Pages[0].Mobile = false;
  event->CibleX = event->PosX;
  event->CibleY = event->PosY;
  Moves(event, 40);
  EXPECT_EQ(std::make_pair(event->CibleX, event->CibleY), std::make_pair(event->PosX, event->PosY));
}

TEST_F(CharacterTest, LayersOrderTheCharacters) {
  // The Z shift per layer 0–5. Layers 0 and 5 add nothing.
  const int offsets[] = {0, 60, -60, 96, -96, 0};
  for (int layer = 0; layer <= 5; ++layer) {
    auto* c = Add(NewMonster(32, 31, 1, layer));
    c->Move();
    EXPECT_EQ(c->Z, c->Y + offsets[layer]) << "layer " << layer;
  }
}

// Speed 0 and PasX −8 take the character from half-cell 1 past the map's left edge. It is hidden
// and its offset cleared, while its target stays where it was.
TEST_F(CharacterTest, AStepPastTheMapEdgeHidesTheCharacter) {
  Game.Joueur.CaseX = 2;
  auto* c = Add(NewMonster(1, 31, 0));
  c->PasX = -8;
  c->Move();
  EXPECT_FALSE(c->Visible);
  EXPECT_EQ(c->PasX, 0);
  EXPECT_EQ(std::make_pair(c->CibleX, c->CibleY), std::make_pair(1, 31));

  auto* inside = Add(NewMonster(20, 31, 0));
  inside->PasX = 8;
  inside->Move();
  EXPECT_TRUE(inside->Visible);
}

// An other player gets a name tag as a separate sprite. The target description reads the
// character's kind, place, group, guild and ghost flag, but refuses the tag itself.
TEST_F(CharacterTest, OtherPlayersCarryATagAndTargetSelectionSeesThem) {
  auto* other = Add(NewOther("Lancelot", "alpha", "Ordre", 32, 31));
  other->Fantome = true;
  ASSERT_EQ(All<TName>().size(), 1u);
  ASSERT_TRUE(DescribeCharacter);
  TargetCandidate seen;
  ASSERT_TRUE(DescribeCharacter(*other, seen));
  EXPECT_EQ(seen.Kind, kSpriteOtherPlayer);
  EXPECT_EQ(std::make_pair(seen.X, seen.Y), std::make_pair(32, 31));
  EXPECT_EQ(seen.Groupe, "alpha");
  EXPECT_EQ(seen.Guilde, "Ordre");
  EXPECT_TRUE(seen.Fantome);
  EXPECT_FALSE(DescribeCharacter(*All<TName>()[0], seen));
}

}  // namespace
}  // namespace qm
