// Fixed event pictures, corpses and the move of an event between cells:
// read back from a surface where they draw; their range, layers and fading;
// what an event move carries along and what it leaves in place.
#include <gtest/gtest.h>

#include <climits>

#include "client/graphics/corpse_sprite.h"
#include "client/graphics/fixed_event_sprite.h"
#include "tests/client/chars_test_fixture.h"

namespace qm {
namespace {

using test::CharsTest;

class EventSpriteTest : public CharsTest {
 protected:
  void SetUp() override {
    CharsTest::SetUp();
    Game.Joueur.CaseX = 30;
    Game.Joueur.CaseY = 30;
  }
  // The map's tile set, 8 x 8 tiles of 16 units; tile (c, r) has index 1 + 8r + c.
  void LoadTileSet() {
    test::WritePng(dir_ / "Chipset\\tiles.png", test::TileSet(8, 8));
    World.ChipsetName = "Chipset\\tiles.png";
    World.ChipsetSurface = LoadImage(dir_ / "Chipset\\tiles.png", true);
    SetColourKey0(World.ChipsetSurface);
  }
};

TEST_F(EventSpriteTest, AFixedEventCutFromTheTileSetDrawsFromIt) {
  for (int z = 1; z <= 2; ++z) {
    Prepare(z);
    Game.Joueur.CaseX = Game.Joueur.CaseY = 30;
    LoadTileSet();
    Game.DecalageY = 2 * z;
    auto* e = Add(new TFChar("Statue", "Chipset\\tiles.png", 16, 32, 16, 16, 32, 31, 0, false));
    EXPECT_EQ(e->ID, kSpriteFixedEvent);
    EXPECT_EQ(e->ImageCommune, World.ChipsetSurface);
    EXPECT_EQ(e->Image, nullptr);
    EXPECT_EQ(e->X, z * 8 * (32 + 20 - 30));
    EXPECT_EQ(e->Y, z * 8 * (31 + 16 - 1 - 30));
    e->Draw();
    const int left = e->X, top = e->Y - 8 * z + Game.DecalageY;
    EXPECT_EQ(IndexAt(left, top), 1 + 8 * 2 + 1);
    EXPECT_EQ(IndexAt(left + 16 * z - 1, top + 16 * z - 1), 1 + 8 * 2 + 1);
    EXPECT_EQ(IndexAt(left - 1, top), -1);
    EXPECT_EQ(IndexAt(left, top + 16 * z), -1);

    // Animated in place.
    e->SetSource(48, 16);
    EXPECT_EQ(e->Source.x, 48 * z);
    ClearScreen();
    e->Draw();
    EXPECT_EQ(IndexAt(left, top), 1 + 8 * 1 + 3);
  }
}

TEST_F(EventSpriteTest, AnotherPictureOrTranslucencyGivesTheEventItsOwnPicture) {
  LoadTileSet();
  auto* glass = Add(new TFChar("Vitre", "Chipset\\tiles.png", 0, 0, 16, 16, 32, 31, 0, true));
  EXPECT_EQ(glass->ImageCommune, nullptr);
  ASSERT_NE(glass->Image, nullptr);
  auto* rat = Add(new TFChar("Rat", "Chipset\\monstre.png", 16, 0, 16, 16, 32, 31, 0, false));
  ASSERT_EQ(rat->ImageCommune, nullptr);
  rat->Draw();
  EXPECT_EQ(IndexAt(rat->X + 5, rat->Y - 8 + 5), test::kMonsterFirstIndex + 1);
  EXPECT_EQ(fetched_, (std::vector<std::string>{"Chipset\\tiles.png", "Chipset\\monstre.png"}));
  // A refused name loads nothing and draws nothing.
  auto* bad = Add(new TFChar("X", "../../x.png", 0, 0, 16, 16, 32, 31, 0, false));
  EXPECT_EQ(bad->Image, nullptr);
  ClearScreen();
  bad->Draw();
  EXPECT_FALSE(ScreenTouched());
}

TEST_F(EventSpriteTest, ATileSetReplacedSinceIsNotDrawn) {
  LoadTileSet();
  auto* e = Add(new TFChar("Statue", "Chipset\\tiles.png", 16, 32, 16, 16, 32, 31, 0, false));
  SDL_Surface* former = World.ChipsetSurface;
  World.ChipsetSurface = LoadImage(dir_ / "Chipset\\monstre.png", true);
  SDL_FreeSurface(former);
  e->Draw();
  EXPECT_FALSE(ScreenTouched());
}

TEST_F(EventSpriteTest, AFixedEventOrdersByLayerFromItsFormerPlace) {
  const int offsets[] = {0, 60, -60, 0};
  for (int layer = 0; layer <= 3; ++layer) {
    auto* e = Add(new TFChar("E", "Chipset\\monstre.png", 0, 0, 16, 32, 32, 31, layer, false));
    const int before = e->Y;
    Game.Joueur.CaseY = 29;  // the view moves: Y changes in this move
    e->Move();
    EXPECT_EQ(e->Z, before + offsets[layer]) << "layer " << layer;
    EXPECT_EQ(e->Y, before + 8);
    // A 32-unit frame stands one half-cell higher.
    EXPECT_EQ(e->Y, 8 * (31 + 16 - 2 - 29));
    Game.Joueur.CaseY = 30;
  }
}

TEST_F(EventSpriteTest, AFixedEventOutOfTheCamerasRangeUnlinksItsCell) {
  auto* e = Add(new TFChar("E", "Chipset\\monstre.png", 0, 0, 16, 16, 56, 31, 0, false));
  World.EventGrid(28, 15).Sprite = e;
  e->Move();
  EXPECT_FALSE(e->IsDead);
  View.ScrollX = -8;  // the camera one half-cell left: 27 away from what it shows
  Game.InDialogue = true;
  e->Move();
  EXPECT_FALSE(e->IsDead);
  Game.InDialogue = false;
  e->Move();
  EXPECT_TRUE(e->IsDead);
  EXPECT_FALSE(World.EventGrid(28, 15).Sprite);

  // Another sprite's link stays.
  auto* far = Add(new TFChar("F", "Chipset\\monstre.png", 0, 0, 16, 16, 2, 31, 0, false));
  auto* owner = Add(NewMonster(30, 30));
  World.EventGrid(1, 15).Sprite = owner;
  far->Move();
  EXPECT_TRUE(far->IsDead);
  EXPECT_EQ(World.EventGrid(1, 15).Sprite.get(), owner);
}

TEST_F(EventSpriteTest, ACorpseFadesOutInAbout120Frames) {
  Game.Joueur.CaseX = 31;  // the player walked on: the corpse is placed from the view
  auto* corpse = Add(new TMDead("Rat", "Chipset\\monstre.png", 0, 0, 16, 16, 32, 31, 3, 0, 1));
  EXPECT_EQ(corpse->ID, kSpriteEffect);
  EXPECT_EQ(corpse->Alpha, 240);
  EXPECT_EQ(corpse->X, 8 * (32 + 20 - 31));
  corpse->Draw();
  // Set 0, its direction's row, phase 0.
  EXPECT_EQ(IndexAt(corpse->X + 4, corpse->Y - 8 + 4), test::kMonsterFirstIndex + 6);

  corpse->Move();
  EXPECT_EQ(corpse->Alpha, 238);
  EXPECT_EQ(corpse->Image->format->alpha, 238);
  EXPECT_EQ(corpse->X, 3 + 8 * (32 + 20 - 31));
  EXPECT_EQ(corpse->Z, corpse->Y);
  for (int i = 1; i < 119; ++i) corpse->Move();
  EXPECT_EQ(corpse->Alpha, 2);
  EXPECT_FALSE(corpse->IsDead);
  ClearScreen();
  corpse->Draw();
  EXPECT_FALSE(ScreenTouched());
  corpse->Move();
  EXPECT_TRUE(corpse->IsDead);

  // Out of range: gone at once, dialogue or not.
  Game.InDialogue = true;
  auto* far = Add(new TMDead("Rat", "Chipset\\monstre.png", 0, 0, 16, 16, 58, 31, 0, 0, 2));
  far->Move();
  EXPECT_TRUE(far->IsDead);
  // An out-of-range direction draws nothing.
  auto* odd = Add(new TMDead("Rat", "Chipset\\monstre.png", 0, 0, 16, 16, 32, 31, 0, 0, 4));
  ClearScreen();
  odd->Draw();
  EXPECT_FALSE(ScreenTouched());
}

class EventMoveTest : public CharsTest {
 protected:
  TEventCell& Cell(int x, int y) { return World.EventGrid(x, y); }
  // An event of two pages on cell (x, y), with its lists and marks.
  void PutEvent(int x, int y, const std::string& name) {
    TEventCell& c = Cell(x, y);
    TEventPage page;
    page.Name = name;
    c.Pages = {page, page};
    c.PageCourante = 1;
    c.DejaLance = {1, 0};
    c.Conditions = {{"CD a"}, {"CD b"}};
    c.Commandes = {{"Message(1)"}, {"Message(2)"}};
    c.AReevaluer = 1;
    c.MarqueTimer1 = 11;
    c.MarqueTimer2 = 12;
    c.MarqueTimer3 = 13;
    c.CompteurPas = 5;
  }
};

TEST_F(EventMoveTest, TheEventGoesWithItsSpriteAndTheCellsMarksStay) {
  PutEvent(3, 4, "Garde");
  Cell(5, 4).MarqueTimer1 = 99;
  auto* guard = Add(NewMonster(6, 8, 1, 0, kSpriteMovingEvent));
  guard->EvX = 3;
  guard->EvY = 4;
  Cell(3, 4).Sprite = guard;
  std::vector<std::pair<int, int>> selected;
  EventMoves.SelectEventPage = [&](int x, int y) { selected.emplace_back(x, y); };

  DeplaceEvenement(3, 4, 5, 4);
  const TEventCell& to = Cell(5, 4);
  ASSERT_EQ(to.Pages.size(), 2u);
  EXPECT_EQ(to.Pages[0].Name, "Garde");
  EXPECT_EQ(to.PageCourante, 1);
  EXPECT_EQ(to.DejaLance, (std::vector<std::uint8_t>{1, 0}));
  EXPECT_EQ(to.Conditions[1], std::vector<std::string>{"CD b"});
  EXPECT_EQ(to.Commandes[0], std::vector<std::string>{"Message(1)"});
  EXPECT_EQ(to.AReevaluer, 1);
  EXPECT_EQ(to.Sprite.get(), guard);
  EXPECT_EQ(to.MarqueTimer1, 99u);  // the place's own marks
  EXPECT_EQ(to.CompteurPas, 0);
  EXPECT_EQ(std::make_pair(guard->EvX, guard->EvY), std::make_pair(5, 4));

  const TEventCell& from = Cell(3, 4);
  EXPECT_FALSE(from.HasPages());
  EXPECT_EQ(from.PageCourante, -1);
  EXPECT_TRUE(from.DejaLance.empty());
  EXPECT_TRUE(from.Conditions.empty());
  EXPECT_TRUE(from.Commandes.empty());
  EXPECT_EQ(from.AReevaluer, 0);
  EXPECT_FALSE(from.Sprite);
  EXPECT_EQ(from.MarqueTimer1, 11u);
  EXPECT_EQ(from.MarqueTimer2, 12u);
  EXPECT_EQ(from.MarqueTimer3, 13u);
  EXPECT_EQ(from.CompteurPas, 5);

  // No script runs and the event depends on its cell: its page is chosen again.
  EXPECT_EQ(selected, (std::vector<std::pair<int, int>>{{5, 4}}));
}

TEST_F(EventMoveTest, NothingHappensTowardAnOccupiedCellOrOffTheGrid) {
  PutEvent(3, 4, "Garde");
  PutEvent(5, 4, "Marchand");
  bool selected = false;
  EventMoves.SelectEventPage = [&](int, int) { selected = true; };
  DeplaceEvenement(3, 4, 5, 4);
  EXPECT_EQ(Cell(3, 4).Pages[0].Name, "Garde");
  EXPECT_EQ(Cell(5, 4).Pages[0].Name, "Marchand");

  struct Case {
    int x, y, x2, y2;
  };
  const Case cases[] = {{3, 4, -1, 4}, {3, 4, 3, 60}, {3, 4, 60, 4}, {3, 4, INT_MIN, INT_MAX},
                        {-1, 0, 3, 5}, {60, 59, 3, 5}, {3, 4, 3, 4}};
  for (const Case& c : cases) {
    DeplaceEvenement(c.x, c.y, c.x2, c.y2);
    EXPECT_EQ(Cell(3, 4).Pages.size(), 2u) << c.x << "," << c.y << " -> " << c.x2 << "," << c.y2;
  }
  EXPECT_FALSE(Cell(3, 5).HasPages());
  EXPECT_FALSE(selected);

  // Moving a cell onto itself keeps its sprite link.
  auto* guard = Add(NewMonster(6, 8, 1, 0, kSpriteMovingEvent));
  Cell(7, 7).Sprite = guard;
  DeplaceEvenement(7, 7, 7, 7);
  EXPECT_EQ(Cell(7, 7).Sprite.get(), guard);
}

TEST_F(EventMoveTest, TheRunningScriptFollowsItsEvent) {
  PutEvent(3, 4, "Garde");
  PutEvent(8, 8, "Marchand");
  int scriptX = 3, scriptY = 4;
  bool selected = false;
  EventMoves.RunningScriptCell = [&](int& x, int& y) {
    x = scriptX;
    y = scriptY;
    return true;
  };
  EventMoves.SetRunningScriptCell = [&](int x, int y) {
    scriptX = x;
    scriptY = y;
  };
  EventMoves.SelectEventPage = [&](int, int) { selected = true; };
  DeplaceEvenement(3, 4, 3, 5);
  EXPECT_EQ(std::make_pair(scriptX, scriptY), std::make_pair(3, 5));
  // Another event moves: the script stays where it is.
  DeplaceEvenement(8, 8, 9, 8);
  EXPECT_EQ(std::make_pair(scriptX, scriptY), std::make_pair(3, 5));
  EXPECT_FALSE(selected);  // pages are not chosen while a script runs
}

TEST_F(EventMoveTest, AWalkingEventCarriesItsCellAlong) {
  Game.Joueur.CaseX = Game.Joueur.CaseY = 30;
  PutEvent(16, 15, "Garde");
  Cell(16, 15).Pages[1].Mobile = true;
  auto* guard = Add(NewMonster(32, 30, 8, 0, kSpriteMovingEvent));
  guard->EvX = 16;
  guard->EvY = 15;
  Cell(16, 15).Sprite = guard;
  guard->CibleX = 36;

  guard->Move();  // half-cell 33: odd, the event stays
  EXPECT_EQ(guard->PosX, 33);
  EXPECT_TRUE(Cell(16, 15).HasPages());
  guard->Move();  // 34: cell 17
  EXPECT_FALSE(Cell(16, 15).HasPages());
  EXPECT_TRUE(Cell(17, 15).HasPages());
  EXPECT_EQ(guard->EvX, 17);
  guard->Move();
  guard->Move();  // 36: cell 18, its target's cell
  EXPECT_EQ(guard->EvX, 18);
  EXPECT_EQ(Cell(18, 15).Sprite.get(), guard);

  // A page that does not move leaves the event on its cell.
  Cell(18, 15).Pages[1].Mobile = false;
  guard->CibleX = 40;
  guard->Move();
  guard->Move();
  EXPECT_EQ(guard->PosX, 38);
  EXPECT_EQ(guard->EvX, 18);
}

}  // namespace
}  // namespace qm
