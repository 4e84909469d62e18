// Page selection: which page of an event is current, with the timer marks
// and targets it leaves; RefreshEvents keeping, adapting, killing and
// re-creating the event sprites as the player's state and place change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/graphics/character_sprites.h"
#include "client/graphics/fixed_event_sprite.h"
#include "client/scene/event_pages.h"
#include "client/script/conditions.h"
#include "client/script/vocabulary.h"
#include "tests/client/chars_test_fixture.h"
#include "tests/client/script_test_support.h"

namespace qm {
namespace {

void UseRealConditions() {
  EventPageHooks.EvaluateCondition = [](int x, int y, const std::string& line) {
    return EvaluateCondition(x, y, line);
  };
  EventPageHooks.IsTriggerKind = [](const std::string& line) { return IsTriggerKind(line); };
}

class SelectPageTest : public test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    UseRealConditions();
    Game.Joueur.Force = 10;
    Game.Timer = 20;
  }
  int Select(std::vector<std::vector<std::string>> pages) {
    TEventCell& c = PutEvent(3, 3, "E", std::move(pages));
    SelectEventPage(3, 3);
    return c.PageCourante;
  }
  TEventCell& Cell() { return World.EventGrid(3, 3); }
};

TEST_F(SelectPageTest, FirstPageThatHoldsElseTheLast) {
  struct Case {
    std::vector<std::vector<std::string>> pages;
    int chosen;
  };
  const Case cases[] = {
      // One page always shows, whatever its lines say.
      {{{"%Force%>99"}}, 0},
      // All fail: the last.
      {{{"%Force%>99"}, {"%Force%<0"}, {"%Force%=3"}}, 2},
      // Two hold: the lower wins.
      {{{"%Force%>99"}, {"%Force%=10"}, {"%Force%>=1"}}, 1},
      // Every line must hold.
      {{{"%Force%=10", "%Force%>10"}, {"%Force%=10", "%Force%<=10"}}, 1},
      // Trigger-kind lines hold, in any letter case.
      {{{"Appuie sur bouton", "AUTOMATIQUE", "en contact"}, {}}, 0},
      {{{"Attaque", "%Force%>99"}, {"Auto une seul fois"}}, 1},
      // A page without lines holds.
      {{{}, {"%Force%=10"}}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Select(c.pages), c.chosen);
}

TEST_F(SelectPageTest, OnePageTouchesNeitherMarksNorTargets) {
  TEventCell& c = PutEvent(3, 3, "E", {{"%Timer%<100", "%Direction%=2"}});
  c.AReevaluer = 1;
  c.MarqueTimer1 = 500;
  SelectEventPage(3, 3);
  EXPECT_EQ(c.PageCourante, 0);
  EXPECT_EQ(c.AReevaluer, 1);
  EXPECT_EQ(Game.TimerCible1, 0);
}

TEST_F(SelectPageTest, TimerMarksBecomeTargets) {
  // The page that holds leaves its mark, which becomes the target.
  EXPECT_EQ(Select({{"%Timer%<100"}, {}}), 0);
  EXPECT_EQ(Cell().MarqueTimer1, 100u);
  EXPECT_EQ(Game.TimerCible1, 100);
  // A nearer target stays; a farther one is lowered.
  Game.TimerCible1 = 50;
  Select({{"%Timer%<100"}, {}});
  EXPECT_EQ(Game.TimerCible1, 50);
  Game.TimerCible1 = 150;
  Select({{"%Timer%<100"}, {}});
  EXPECT_EQ(Game.TimerCible1, 100);
  // A mark equal to the timer is no target.
  Game.TimerCible1 = 0;
  Game.Timer = 100;
  Select({{"%Timer%<=100"}, {}});
  EXPECT_EQ(Cell().MarqueTimer1, 100u);
  EXPECT_EQ(Game.TimerCible1, 0);
  // Each timer has its own target.
  Game.Timer3 = 5;
  Select({{"%Timer3%<30", "%Timer2%>=0"}, {}});
  EXPECT_EQ(Game.TimerCible3, 30);
  EXPECT_EQ(Game.TimerCible2, 0);
}

TEST_F(SelectPageTest, AFailingPageDropsTheMarksAndTheReselectionIsCleared) {
  Cell().AReevaluer = 1;
  EXPECT_EQ(Select({{"%Timer%<100", "%Force%>99"}, {"%Force%=10"}}), 1);
  EXPECT_EQ(Cell().MarqueTimer1, 0u);
  EXPECT_EQ(Game.TimerCible1, 0);
  EXPECT_EQ(Cell().AReevaluer, 0);
  // A page that depends on the facing asks to be selected again.
  EXPECT_EQ(Select({{"%Direction%=2"}, {}}), 0);
  EXPECT_EQ(Cell().AReevaluer, 1);
}

TEST_F(SelectPageTest, CellsWithoutPagesOrOutsideAreLeftAlone) {
  SelectEventPage(3, 3);
  EXPECT_EQ(Cell().PageCourante, -1);
  SelectEventPage(-1, 99);
}

// RefreshEvents with real sprites.
class RefreshTest : public test::CharsTest {
 protected:
  void SetUp() override {
    CharsTest::SetUp();
    UseRealConditions();
    test::WritePng(dir_ / "Chipset\\tiles.png", test::TileSet(8, 8));
    test::WritePng(dir_ / "Chipset\\autre.png", test::TileSet(8, 8));
    Game.Joueur.CaseX = 20;
    Game.Joueur.CaseY = 20;
  }
  void TearDown() override {
    EventPageHooks = EventPageServices{};
    CharsTest::TearDown();
  }
  // An event on (x, y) whose page p shows while Variable[0] is p.
  TEventCell& Put(int x, int y, std::vector<TEventPage> pages) {
    TEventCell& c = World.EventGrid(x, y);
    c.Pages = pages;
    c.Conditions.clear();
    for (std::size_t p = 0; p < pages.size(); ++p) c.Conditions.push_back({"Variable[0]=" + std::to_string(p)});
    c.Commandes.assign(pages.size(), {});
    c.DejaLance.assign(pages.size(), 0);
    return c;
  }
  static TEventPage Page(const std::string& chipset, int typeAnim, int x = 0, bool visible = true) {
    TEventPage p;
    p.Name = "Ev";
    p.Chipset = chipset;
    p.TypeAnim = static_cast<std::int16_t>(typeAnim);
    p.X = x;
    p.W = p.H = 16;
    p.Visible = visible;
    return p;
  }
  // The page changes, then the refresh.
  void Show(int page) {
    Game.Joueur.Variable[0] = static_cast<std::int16_t>(page);
    RefreshEvents();
  }
};

TEST_F(RefreshTest, TheSpriteFollowsThePage) {
  TEventCell& c = Put(5, 5, {Page("Chipset\\tiles.png", 0, 0), Page("Chipset\\tiles.png", 0, 32),
                             Page("Chipset\\autre.png", 0, 0), Page("Chipset\\autre.png", 0, 0, false),
                             Page("Chipset\\tiles.png", 3, 16)});
  // Selected, but the sprite is the event engine's to create.
  Show(0);
  EXPECT_EQ(c.PageCourante, 0);
  EXPECT_FALSE(c.Sprite);
  TSprite* first = AddEventSprite(5, 5);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(c.Sprite.get(), first);
  EXPECT_EQ(first->ID, kSpriteFixedEvent);

  // Same picture, size and kind: the sprite stays and its source moves.
  Show(1);
  ASSERT_EQ(c.Sprite.get(), first);
  EXPECT_EQ(static_cast<TFChar*>(first)->Source.x, 32);

  // Another picture: killed, and a new one in its place.
  Show(2);
  EXPECT_TRUE(first->IsDead);
  TSprite* second = c.Sprite.get();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_FALSE(second->IsDead);

  // A hidden page keeps no sprite.
  Show(3);
  EXPECT_TRUE(second->IsDead);
  EXPECT_FALSE(c.Sprite);

  // Nothing more happens while the page stays.
  SpriteEngine->Move();
  const int count = SpriteEngine->Sprites.Count();
  Show(3);
  EXPECT_EQ(SpriteEngine->Sprites.Count(), count);
}

TEST_F(RefreshTest, KindsOfSpritesAndTransparency) {
  TEventPage walker = Page("Chipset\\monstre.png", 2);
  walker.Direction = 3;
  walker.Vitesse = 2;
  TEventPage glass = Page("Chipset\\tiles.png", 0);
  glass.Transparent = true;
  TEventPage follower = Page("Chipset\\monstre.png", 4);
  follower.Direction = 1;
  TEventCell& c = Put(6, 6, {Page("Chipset\\tiles.png", 0), walker, glass, follower, Page("Chipset\\tiles.png", 7)});
  Show(0);
  AddEventSprite(6, 6);

  Show(1);
  auto* m = dynamic_cast<TMChar*>(c.Sprite.get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->ID, kSpriteMovingEvent);
  EXPECT_EQ(m->Direction, 3);
  EXPECT_EQ(m->EvX, 6);
  EXPECT_EQ(m->PosX, 12);
  EXPECT_FALSE(m->Bloquant);
  EXPECT_EQ(m->Image->flags & SDL_SRCALPHA, 0u);

  Show(2);
  auto* f = dynamic_cast<TFChar*>(c.Sprite.get());
  ASSERT_NE(f, nullptr);
  ASSERT_NE(f->Image, nullptr);  // its own picture, not the tile set's
  EXPECT_NE(f->Image->flags & SDL_SRCALPHA, 0u);
  EXPECT_EQ(f->Image->format->alpha, 128);

  Show(3);
  auto* follows = dynamic_cast<TMChar*>(c.Sprite.get());
  ASSERT_NE(follows, nullptr);
  EXPECT_EQ(follows->Direction, 2);

  // A kind without a sprite.
  Show(4);
  EXPECT_FALSE(c.Sprite);
}

TEST_F(RefreshTest, TheWindowFollowsThePlayerAndTheView) {
  TEventCell& near = Put(16, 5, {Page("Chipset\\tiles.png", 0), Page("Chipset\\tiles.png", 0, 16)});
  TEventCell& far = Put(40, 5, {Page("Chipset\\tiles.png", 0), Page("Chipset\\tiles.png", 0, 16)});
  Show(0);
  // (20 + 26) / 2 = 23 is the last column near the player.
  EXPECT_EQ(near.PageCourante, 0);
  EXPECT_EQ(far.PageCourante, -1);
  TSprite* s = AddEventSprite(16, 5);
  ASSERT_NE(s, nullptr);

  // The player walks away: the event drops its page, its sprite stays alone.
  Game.Joueur.CaseX = 80;
  Show(1);
  EXPECT_EQ(near.PageCourante, -1);
  EXPECT_EQ(near.Sprite.get(), s);
  EXPECT_EQ(far.PageCourante, 1);

  // A view shifted back by the scroll brings the first one in again (the
  // scroll is subtracted: 80 - (320 / 8) = 40, and (40 - 26) / 2 = 7).
  View.ScrollX = 320;
  Show(1);
  EXPECT_EQ(near.PageCourante, 1);
  EXPECT_EQ(far.PageCourante, 1);
  // The sprite of a cell that came back with no page to compare is replaced.
  EXPECT_TRUE(s->IsDead);

  // Nothing while a map change is pending.
  World.MapChangePending = true;
  Show(0);
  EXPECT_EQ(far.PageCourante, 1);
  World.MapChangePending = false;
}

TEST_F(RefreshTest, AnEngineRunShowsTheEventsWithinReach) {
  TEventCell& shown = Put(12, 10, {Page("Chipset\\tiles.png", 0), Page("Chipset\\tiles.png", 0, 16, false)});
  TEventCell& hidden = Put(10, 8, {Page("Chipset\\tiles.png", 0, 0, false), Page("Chipset\\tiles.png", 0)});
  TEventCell& blank = Put(9, 9, {Page("", 0), Page("", 0)});
  TEventCell& far = Put(40, 10, {Page("Chipset\\tiles.png", 0), Page("Chipset\\tiles.png", 0)});
  // Only the edge of the window selects without a sprite: |2x - 20| must stay below 26.
  TEventCell& edge = Put(23, 10, {Page("Chipset\\tiles.png", 0), Page("Chipset\\tiles.png", 0)});
  ShowEventSprites();
  EXPECT_EQ(shown.PageCourante, 0);
  EXPECT_TRUE(shown.Sprite);
  EXPECT_EQ(hidden.PageCourante, 0);
  EXPECT_FALSE(hidden.Sprite);
  EXPECT_EQ(blank.PageCourante, 0);
  EXPECT_FALSE(blank.Sprite);
  EXPECT_EQ(far.PageCourante, -1);
  EXPECT_EQ(edge.PageCourante, 0);
  EXPECT_FALSE(edge.Sprite);
  // A second run keeps what stands; a page turned hidden loses its sprite.
  TSprite* s = shown.Sprite.get();
  ShowEventSprites();
  EXPECT_EQ(shown.Sprite.get(), s);
  shown.PageCourante = 1;
  ShowEventSprites();
  EXPECT_TRUE(s->IsDead);
  EXPECT_FALSE(shown.Sprite);
}

TEST_F(RefreshTest, ACallDuringARefreshRunsAfterIt) {
  Put(5, 5, {Page("Chipset\\tiles.png", 0), Page("Chipset\\tiles.png", 0)});
  Put(6, 5, {Page("Chipset\\tiles.png", 0), Page("Chipset\\tiles.png", 0)});
  int evaluations = 0;
  EventPageHooks.EvaluateCondition = [&](int, int, const std::string&) {
    // As a "133" let in by a server variable's fetch would: the grid changes
    // under the running refresh and another refresh is asked for.
    if (evaluations++ == 0) {
      World.EventGrid.Resize(8, 8);
      World.EventGrid(0, 0).Pages.assign(2, TEventPage{});
      World.EventGrid(0, 0).Conditions.assign(2, {});
      RefreshEvents();
      // Not yet: it waits for the running one.
      EXPECT_EQ(World.EventGrid(0, 0).PageCourante, -1);
    }
    return true;
  };
  RefreshEvents();
  EXPECT_EQ(evaluations, 1);
  // The cell the first pass had gone by was selected by the second.
  EXPECT_EQ(World.EventGrid(0, 0).PageCourante, 0);
  // And a later call runs on its own.
  World.EventGrid(0, 0).PageCourante = 1;
  World.EventGrid(0, 0).Conditions[0] = {"x"};
  RefreshEvents();
  EXPECT_EQ(World.EventGrid(0, 0).PageCourante, 0);
  EXPECT_EQ(evaluations, 2);
}

}  // namespace
}  // namespace qm
