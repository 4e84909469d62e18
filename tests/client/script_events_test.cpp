// Triggers and the per-frame event engine over map models: which cell a
// button, attack or contact reaches, one script at a time, automatic starts,
// walkers and followers with a chosen random source, animation in place,
// timer marks, and the end of every wait state.
#include <gtest/gtest.h>

#include <cstdint>

#include "client/graphics/character_sprites.h"
#include "client/graphics/fixed_event_sprite.h"
#include "client/graphics/map_view.h"
#include "client/state/key_state.h"
#include "client/world/world_state.h"
#include "tests/client/script_run_support.h"

namespace qm {
namespace {

using test::PageFixture;
using test::ScriptPage;
using test::ScriptRunTest;

// Player on half-cell (20, 20): the probe cell is (10, 10).
class EventEngineTest : public ScriptRunTest {
 protected:
  // A page that records its start as the assignment "Variable[<tag>]=1".
  static PageFixture Tagged(int x, int y, int tag, std::vector<std::string> conditions) {
    return ScriptPage(x, y, std::move(conditions), {"Variable[" + std::to_string(tag) + "]=1"});
  }
  // The tags of the scripts started since the last call.
  std::vector<int> Started() {
    std::vector<int> tags;
    for (const auto& a : assignments) {
      const auto open = a.find("Variable[");
      if (open != std::string::npos) tags.push_back(std::stoi(a.substr(open + 9)));
    }
    assignments.clear();
    return tags;
  }
  // A moving-event sprite for the event on (x, y), as the engine keeps one.
  TMChar* Walker(int x, int y) {
    auto* c = new TMChar("Marcheur", "", "", "", "", "", "", 0, 0, 24, 32, 2 * x, 2 * y, x, y, 2, 0, 0, 0,
                         kSpriteMovingEvent, kPathNothing, 1, false);
    SpriteEngine->AddSprite(c);
    World.EventGrid(x, y).Sprite = c;
    return c;
  }
  // Where the event named `name` stands now.
  std::pair<int, int> Where(const std::string& name) const {
    for (int x = 0; x < World.EventGrid.Width(); ++x)
      for (int y = 0; y < World.EventGrid.Height(); ++y)
        if (World.EventGrid(x, y).HasPages() && World.EventGrid(x, y).Pages[0].Name == name) return {x, y};
    return {-1, -1};
  }
};

TEST_F(EventEngineTest, ButtonAndAttackReachTheNearestQualifyingCellInFront) {
  struct Case {
    const char* what;
    int direction;
    std::vector<PageFixture> pages;
    const char* kind;
    bool result;
    std::vector<int> started;
  };
  const std::vector<std::string> button = {"Appuie sur bouton"}, attack = {"Attaque"};
  const std::vector<Case> cases = {
      {"button two ahead", 2, {Tagged(10, 12, 1, button)}, kButtonKind, true, {1}},
      {"attack two ahead", 2, {Tagged(10, 12, 1, attack)}, kAttackKind, false, {}},
      {"attack one ahead", 2, {Tagged(10, 11, 1, attack)}, kAttackKind, true, {1}},
      {"own cell before the one in front", 2, {Tagged(10, 11, 1, button), Tagged(10, 10, 2, button)}, kButtonKind,
       true, {2}},
      {"facing right", 1, {Tagged(11, 10, 1, button), Tagged(10, 11, 2, button)}, kButtonKind, true, {1}},
      {"facing up", 0, {Tagged(10, 8, 1, button)}, kButtonKind, true, {1}},
      {"facing left", 3, {Tagged(9, 10, 1, button)}, kButtonKind, true, {1}},
      {"two button lines start it twice", 2, {Tagged(10, 11, 1, {"Appuie sur bouton", "Appuie sur bouton"})},
       kButtonKind, true, {1, 1}},
      {"kind inside a longer line hides the event behind", 2,
       {Tagged(10, 11, 1, {"Appuie sur bouton!"}), Tagged(10, 12, 2, button)}, kButtonKind, false, {}},
      {"invisible page ignores the button", 2, {[&] {
         PageFixture p = Tagged(10, 11, 1, button);
         p.Visible = false;
         return p;
       }()},
       kButtonKind, false, {}},
  };
  for (const Case& c : cases) {
    LoadPages(c.pages);
    Game.Joueur.Direction = c.direction;
    EXPECT_EQ(DeclencheEvenement(c.kind), c.result) << c.what;
    EXPECT_EQ(Started(), c.started) << c.what;
    EXPECT_EQ(CurrentScript.CurrentTrigger, c.kind) << c.what;
  }
}

TEST_F(EventEngineTest, HeldArrowsMoveTheProbeAndTheMapEdgesBoundIt) {
  LoadPages({Tagged(10, 10, 1, {"En contact"}), Tagged(11, 10, 2, {"En contact"})});
  Game.Joueur.CaseX = Game.Joueur.CaseY = 21;
  World.DecalagePasX = -4;  // mid-step: (21*16 - 4 + 0) / 32 = 10.375
  World.DecalagePasY = -8;  // (21*16 - 8 + 4) / 32 = 10.375
  EXPECT_FALSE(DeclencheEvenement(kContactKind));
  EXPECT_EQ(Started(), (std::vector<int>{1}));
  World.DecalagePasX = 4;
  SetKey(Game, Game.Settings.KRIGHT, 1);  // (21*16 + 4 + 8) / 32 = 10.875
  DeclencheEvenement(kContactKind);
  EXPECT_EQ(Started(), (std::vector<int>{2}));
  SetKey(Game, Game.Settings.KRIGHT, 0);

  // Standing on the edges, looking out: no cell outside the map is probed.
  for (auto [x, y, d] : {std::tuple{0, 20, 3}, std::tuple{78, 20, 1}, std::tuple{20, 0, 0}, std::tuple{20, 78, 2}}) {
    LoadPages({Tagged(5, 5, 1, {"Appuie sur bouton"})});
    Game.Joueur.CaseX = static_cast<std::int16_t>(x);
    Game.Joueur.CaseY = static_cast<std::int16_t>(y);
    World.DecalagePasX = World.DecalagePasY = 0;
    Game.Joueur.Direction = d;
    EXPECT_FALSE(DeclencheEvenement(kButtonKind));
  }
}

TEST_F(EventEngineTest, ACandidateNotSelectedYetGetsItsPageFirst) {
  // Two pages: the first needs the attack line only, the second the button.
  PageFixture first = Tagged(10, 11, 1, {"Attaque"});
  PageFixture second = Tagged(10, 11, 2, {"Appuie sur bouton"});
  LoadPages({first, second});
  ASSERT_EQ(World.EventGrid(10, 11).PageCourante, -1);
  // Trigger lines always hold: the first page is current, and names no button.
  EXPECT_FALSE(DeclencheEvenement(kButtonKind));
  EXPECT_EQ(World.EventGrid(10, 11).PageCourante, 0);
  EXPECT_TRUE(DeclencheEvenement(kAttackKind));
  EXPECT_EQ(Started(), (std::vector<int>{1}));
}

TEST_F(EventEngineTest, ContactAndAutomaticStartsIgnoreVisibility) {
  PageFixture contact = Tagged(10, 10, 1, {"En contact"});
  contact.Visible = false;
  LoadPages({contact});
  EXPECT_FALSE(DeclencheEvenement(kContactKind)) << "contact never reports a start";
  EXPECT_EQ(Started(), (std::vector<int>{1}));

  PageFixture automatic = Tagged(3, 3, 2, {"Automatique"});
  automatic.Visible = false;
  LoadPages({automatic, Tagged(4, 4, 3, {"Auto une seul fois"})});
  GereEvenements(true);
  EXPECT_EQ(Started(), (std::vector<int>{2, 3}));
  GereEvenements(true);
  EXPECT_EQ(Started(), (std::vector<int>{2})) << "once per visit";
}

TEST_F(EventEngineTest, OneScriptAtATime) {
  LoadPages({ScriptPage(10, 11, {"Appuie sur bouton"}, {"Message('Attends')"}),
             ScriptPage(10, 10, {"En contact"}, {"Variable[1]=1"}), Tagged(3, 3, 2, {"Automatique"})});
  Game.Joueur.Direction = 2;
  // The automatic page runs first, then the button opens its message.
  GereEvenements(true);
  EXPECT_EQ(Started(), (std::vector<int>{2}));
  CurrentScript.CurrentTrigger = "avant";
  World.EventGrid(10, 10).Pages.clear();  // out of the way of the button
  ASSERT_TRUE(DeclencheEvenement(kButtonKind));
  EXPECT_EQ(World.ScriptWait, kWaitWindow);

  // While it waits: no press, contact or automatic start, even with the
  // dialogue flag cleared (as a chest clears it).
  Game.InDialogue = false;
  EXPECT_FALSE(DeclencheEvenement(kButtonKind));
  EXPECT_EQ(CurrentScript.CurrentTrigger, kButtonKind) << "a refused trigger leaves it";
  GereEvenements(true);
  EXPECT_TRUE(Started().empty());
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(EventEngineTest, AWalkerStepsOntoFreeCellsOnly) {
  PageFixture walker = ScriptPage(10, 10, {}, {}, "Marcheur");
  walker.Chipset = "Chipset\\pnj.png";
  walker.TypeAnim = 2;
  walker.Vitesse = 0;  // tries every run
  LoadPages({walker, ScriptPage(10, 9, {}, {}, "Borne")});
  Walker(10, 10);
  // Up is taken by another event: it stays; right is free: it goes.
  clock.QueueRandom(0);
  GereEvenements(true);
  EXPECT_EQ(Where("Marcheur"), std::make_pair(10, 10));
  clock.QueueRandom(1);
  GereEvenements(true);
  EXPECT_EQ(Where("Marcheur"), std::make_pair(11, 10));
  auto* c = dynamic_cast<TMChar*>(World.EventGrid(11, 10).Sprite.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->CibleX, 22);
  EXPECT_EQ(c->CibleY, 20);
  EXPECT_EQ(c->EvX, 11);

  // While a dialogue is open it does not move.
  Game.InDialogue = true;
  clock.QueueRandom(2);
  GereEvenements(true);
  EXPECT_EQ(Where("Marcheur"), std::make_pair(11, 10));
}

// The automatic start reads the page of the cell being visited, after the
// moves: a walker that stepped up or left has left its cell and is not
// visited again in that run; one that stepped right or down is reached again
// on its new cell (it tries to step on, a stone holds it) and starts there,
// once.
TEST_F(EventEngineTest, AWalkersAutomaticPageStartsOnlyFromTheCellBeingVisited) {
  struct Case {
    const char* step;
    std::vector<int> draws;  // Random(4) on each visit of the walker
    std::pair<int, int> at;
    std::vector<int> started;
  };
  const std::vector<Case> cases = {
      {"up", {0}, {10, 9}, {}},
      {"left", {3}, {9, 10}, {}},
      {"right", {1, 1}, {11, 10}, {5}},
      {"down", {2, 2}, {10, 11}, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    PageFixture walker = Tagged(10, 10, 5, {"Automatique"});
    walker.Name = "Marcheur";
    walker.Chipset = "Chipset\\pnj.png";
    walker.TypeAnim = 2;
    walker.Vitesse = 0;  // tries every run
    LoadPages({walker, ScriptPage(12, 10, {}, {}, "Pierre"), ScriptPage(10, 12, {}, {}, "Pierre")});
    Walker(10, 10);
    for (int d : c.draws) clock.QueueRandom(d);
    GereEvenements(true);
    EXPECT_EQ(Where("Marcheur"), c.at);
    EXPECT_EQ(Started(), c.started);
    EXPECT_FALSE(ScriptBusy());
  }
  // On the next run the walker's own cell is visited: it starts.
  clock.QueueRandom(2);  // down, onto the stone: it stays
  GereEvenements(true);
  EXPECT_EQ(Where("Marcheur"), std::make_pair(10, 11));
  EXPECT_EQ(Started(), (std::vector<int>{5}));
}

TEST_F(EventEngineTest, AJumpingWalkerNeverLandsInTheLastRowOrColumn) {
  PageFixture walker = ScriptPage(10, 10, {}, {}, "Sauteur");
  walker.Chipset = "Chipset\\pnj.png";
  walker.TypeAnim = 2;
  walker.Vitesse = -1;
  LoadPages({walker});
  Walker(10, 10);
  // Random(20 div 1) = 19 waits; then the jump takes two draws in 0..38.
  for (int i = 0; i < 30; ++i) {
    clock.QueueRandom(0);
    clock.QueueRandom(1000);
    clock.QueueRandom(1000);
    GereEvenements(true);
    auto [x, y] = Where("Sauteur");
    ASSERT_LT(x, 39);
    ASSERT_LT(y, 39);
  }
  EXPECT_EQ(Where("Sauteur"), std::make_pair(1000 % 39, 1000 % 39));
}

TEST_F(EventEngineTest, AFollowerKeepsItsDistanceAndTouchesThePlayer) {
  PageFixture follower = ScriptPage(14, 10, {"En contact"}, {"Variable[7]=1"}, "Chien");
  follower.Chipset = "Chipset\\pnj.png";
  follower.TypeAnim = 4;
  follower.Direction = 2;  // distance kept
  follower.Vitesse = 0;
  LoadPages({follower});
  Walker(14, 10);
  GereEvenements(true);
  EXPECT_EQ(Where("Chien"), std::make_pair(13, 10));
  GereEvenements(true);
  EXPECT_EQ(Where("Chien"), std::make_pair(12, 10));
  GereEvenements(true);
  EXPECT_EQ(Where("Chien"), std::make_pair(12, 10)) << "two cells away: it stays";
  EXPECT_TRUE(Started().empty());

  // With distance 0 it comes onto the player's cell and touches.
  World.EventGrid(12, 10).Pages[0].Direction = 0;
  GereEvenements(true);
  GereEvenements(true);
  EXPECT_EQ(Where("Chien"), std::make_pair(10, 10));
  GereEvenements(true);
  EXPECT_EQ(Started(), (std::vector<int>{7}));
}

TEST_F(EventEngineTest, AFollowerBlockedOnOneAxisTriesTheOther) {
  // Level with the player on y: the other axis goes to y + 1.
  // Speed 1: it steps on the eighth run, and not again in that run on the
  // cell it reached (the counter belongs to the cell).
  PageFixture follower = ScriptPage(13, 10, {}, {}, "Chat");
  follower.Chipset = "Chipset\\pnj.png";
  follower.TypeAnim = 4;
  follower.Vitesse = 1;
  LoadPages({follower, ScriptPage(12, 10, {}, {}, "Rocher")});
  Walker(13, 10);
  for (int run = 1; run <= 7; ++run) GereEvenements(true);
  EXPECT_EQ(Where("Chat"), std::make_pair(13, 10));
  GereEvenements(true);
  EXPECT_EQ(Where("Chat"), std::make_pair(13, 11));
}

TEST_F(EventEngineTest, AnEventAnimatedInPlaceCyclesItsFramesEvenInADialogue) {
  PageFixture torch = ScriptPage(12, 12, {}, {}, "Torche");
  torch.Chipset = "Chipset\\pnj.png";
  torch.TypeAnim = 3;
  torch.NumAnim = 3;
  torch.X = 32;
  torch.W = 16;
  LoadPages({torch});
  auto* sprite = new TFChar("Torche", "", 32, 0, 16, 16, 24, 24, 0, false);
  SpriteEngine->AddSprite(sprite);
  World.EventGrid(12, 12).Sprite = sprite;
  Game.InDialogue = true;
  std::vector<int> xs;
  for (int i = 0; i < 4; ++i) {
    GereEvenements(true);
    xs.push_back(sprite->Source.x);
  }
  EXPECT_EQ(xs, (std::vector<int>{48, 64, 32, 48}));
  GereEvenements(false);
  EXPECT_EQ(sprite->Source.x, 48) << "only forced runs animate";
}

// The frame count is Direction when above 0, NumAnim otherwise; NumAnim
// above 0 lays the frames out in a row, else they run down a column.
TEST_F(EventEngineTest, DirectionAboveZeroIsTheFrameCountOfAnAnimationInPlace) {
  struct Case {
    const char* what;
    std::int16_t numAnim, direction;
    std::vector<int> xs, ys;  // the source after each forced run
  };
  const std::vector<Case> cases = {
      {"both set: four frames along the row", 2, 4, {48, 64, 80, 32, 48}, {8, 8, 8, 8, 8}},
      {"Direction alone: three frames down the column", 0, 3, {32, 32, 32, 32, 32}, {24, 40, 8, 24, 40}},
      {"Direction below 0: NumAnim counts", 3, -2, {48, 64, 32, 48, 64}, {8, 8, 8, 8, 8}},
      {"neither: the first frame stays", 0, 0, {32, 32, 32, 32, 32}, {8, 8, 8, 8, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PageFixture torch = ScriptPage(12, 12, {}, {}, "Torche");
    torch.Chipset = "Chipset\\pnj.png";
    torch.TypeAnim = 3;
    torch.NumAnim = c.numAnim;
    torch.Direction = c.direction;
    torch.X = 32;
    torch.Y = 8;
    torch.W = torch.H = 16;
    LoadPages({torch});
    auto* sprite = new TFChar("Torche", "", 32, 8, 16, 16, 24, 24, 0, false);
    SpriteEngine->AddSprite(sprite);
    World.EventGrid(12, 12).Sprite = sprite;
    std::vector<int> xs, ys;
    for (std::size_t i = 0; i < c.xs.size(); ++i) {
      GereEvenements(true);
      xs.push_back(sprite->Source.x);
      ys.push_back(sprite->Source.y);
    }
    EXPECT_EQ(xs, c.xs);
    EXPECT_EQ(ys, c.ys);
    sprite->Kill();
  }
  // A sheet place at the end of the 32-bit range: the frames stay on the
  // sheet's last place, without overflow.
  PageFixture far = ScriptPage(12, 12, {}, {}, "Torche");
  far.Chipset = "Chipset\\pnj.png";
  far.TypeAnim = 3;
  far.NumAnim = 2;
  far.Direction = 30000;
  far.X = INT32_MAX - 4;
  far.W = 32000;
  LoadPages({far});
  auto* sprite = new TFChar("Torche", "", 0, 0, 16, 16, 24, 24, 0, false);
  SpriteEngine->AddSprite(sprite);
  World.EventGrid(12, 12).Sprite = sprite;
  GereEvenements(true);
  const int last = sprite->Source.x;
  GereEvenements(true);
  EXPECT_EQ(sprite->Source.x, last);
  EXPECT_GT(last, 0);
}

TEST_F(EventEngineTest, ATimerMarkFiresOnTheFirstRunAfterItsTimer) {
  LoadPages({ScriptPage(12, 12, {}, {}, "Horloge")});
  World.EventGrid(12, 12).MarqueTimer1 = 100;
  Game.TimerCible1 = 100;
  Game.Timer = 100;
  GereEvenements(false);
  EXPECT_EQ(World.EventGrid(12, 12).MarqueTimer1, 100u);
  Game.Timer = 101;
  GereEvenements(true);
  EXPECT_EQ(World.EventGrid(12, 12).MarqueTimer1, 100u) << "forced runs leave the marks";
  GereEvenements(false);
  EXPECT_EQ(World.EventGrid(12, 12).MarqueTimer1, 0u);
  EXPECT_EQ(Game.TimerCible1, 0);
}

// A page whose condition asks the server for a variable over a link that is
// gone: the engine logs it, takes the next page and the frame goes on.
// So does one whose text holds a script-array index that is no number.
TEST_F(EventEngineTest, APageConditionTheLinkCannotDecideDoesNotHold) {
  for (const char* condition : {"Serveur[Panneau]=1", "Variable[x]=0", "%Force%<=Bool[]"}) {
    SCOPED_TRACE(condition);
    LoadPages({ScriptPage(12, 12, {condition}, {}, "Panneau"), ScriptPage(12, 12, {}, {}, "Panneau")});
    ASSERT_EQ(Game.Link, nullptr);
    EXPECT_NO_THROW(GereEvenements(true));
    EXPECT_EQ(World.EventGrid(12, 12).PageCourante, 1);
    EXPECT_NO_THROW(GereEvenements(false));
  }
}

TEST_F(EventEngineTest, EveryWaitStateEnds) {
  struct Case {
    const char* what;
    std::int32_t kind;
    std::function<void()> wait, end;
  };
  TMChar* walker = nullptr;
  const std::vector<Case> cases = {
      {"walk: at the target", kWaitWalk,
       [&] {
         walker = Walker(5, 5);
         walker->CibleX = 12;
         World.ScriptWaitSprite = walker;
       },
       [&] { walker->PosX = 12; }},
      {"walk: the sprite is gone", kWaitWalk,
       [&] {
         walker = Walker(5, 5);
         walker->CibleX = 12;
         World.ScriptWaitSprite = walker;
       },
       [&] { walker->Kill(); }},
      {"walk: a walker that cannot move", kWaitWalk,
       [&] {
         walker = Walker(5, 5);
         walker->CibleX = 12;
         World.ScriptWaitSprite = walker;
       },
       [&] { walker->Vitesse = 0; }},
      {"window: closed", kWaitWindow, [&] { World.ScriptWaitSprite = Walker(5, 5); },
       [&] { World.ScriptWaitSprite = nullptr; }},
      {"shop", kWaitShop, [] { Game.MagasinOpen = true; }, [] { Game.MagasinOpen = false; }},
      {"prompt", kWaitPrompt, [] { Game.InputMode = true; }, [] { Game.InputMode = false; }},
      {"chest", kWaitChest, [] { Game.CoffreOpen = true; }, [] { Game.CoffreOpen = false; }},
      {"timer", kWaitTimer,
       [] {
         CurrentScript.AttenteFin = 3;
         Game.Timer3 = 3;
       },
       [] { Game.Timer3 = 4; }},
      {"camera", kWaitCamera,
       [] {
         View.CameraX = 10;
         View.CibleCameraX = 12;
       },
       [] { View.CameraX = 12; }},
  };
  for (const Case& c : cases) {
    LoadPages({ScriptPage(5, 5, {}, {"Variable[1]=1", "Variable[2]=2"})});
    c.wait();
    CurrentScript.Lines = std::make_shared<const std::vector<std::string>>(World.EventGrid(5, 5).Commandes[0]);
    CurrentScript.CellX = CurrentScript.CellY = 5;
    CurrentScript.Line = 0;
    World.ScriptWait = c.kind;
    EXPECT_FALSE(WaitOver(c.kind)) << c.what;
    ReprendScript();
    EXPECT_TRUE(assignments.empty()) << c.what;
    c.end();
    ReprendScript();
    EXPECT_EQ(World.ScriptWait, kWaitNone) << c.what;
    // A prompt runs its own line again; every other wait goes on at the next.
    const std::vector<int> ran = c.kind == kWaitPrompt ? std::vector<int>{1, 2} : std::vector<int>{2};
    EXPECT_EQ(Started(), ran) << c.what;
    Game.MagasinOpen = Game.InputMode = Game.CoffreOpen = false;
    View = MapViewState{};
  }
}

}  // namespace
}  // namespace qm
