// The inventory grid, its controller, the action bar, the delete question,
// the item rules the item windows share and the use of an item.
#include <SDL_net.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/graphics/damage_numbers.h"
#include "client/graphics/effects.h"
#include "client/graphics/player_sprite.h"
#include "client/graphics/text.h"
#include "client/play/player_controls.h"
#include "client/windows/game_menu.h"
#include "client/windows/inventory.h"
#include "client/windows/item_rules.h"
#include "client/windows/item_use.h"
#include "client/windows/yes_no_box.h"
#include "shared/transport.h"
#include "tests/client/window_harness.h"
#include "tests/server/link_scenarios.h"
#include "tests/server/test_server.h"

namespace qm {
namespace {

using test::WindowTest;

// The numbers follow the push order in SetUp, so kSword - 1 is the sword's index in the list.
enum Object {
  kPotion = 1,
  kEther,
  kElixir,
  kTonic,
  kScroll,
  kSword,
  kKey,
  kBlankScroll,
  kShield,
};

class InvWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    auto object = [](const std::string& name, int type) {
      TObjet o;
      o.Nom = name;
      o.Type = static_cast<std::int16_t>(type);
      return o;
    };
    auto& list = Game.Tables.ObjectList;
    // The potion gives Vie 20, the ether Mag 15, the elixir both and the tonic Force and Dext. The
    // scroll names spell 1, which is the only spell, while the blank scroll's spell 9 names none.
    list.push_back(object("Potion", 0));
    list.back().Vie = 20;
    list.back().Description = "rend 20 points de vie";
    list.push_back(object("Ether", 0));
    list.back().Mag = 15;
    list.push_back(object("Elixir", 0));
    list.back().Vie = 10;
    list.back().Mag = 5;
    list.push_back(object("Tonique", 0));
    list.back().Force = 2;
    list.back().Dext = 1;
    list.push_back(object("Parchemin", 0));
    list.back().Sort = 1;
    list.push_back(object("Epee", 1));
    list.back().ReqForce = 50;
    list.push_back(object("Cle", 7));
    list.push_back(object("Parchemin vide", 0));
    list.back().Sort = 9;
    list.push_back(object("Bouclier", 5));
    // The only spell. Its ModeCible 1 is what the scroll cases reach for when they open a target
    // choice.
    TMagie fire;
    fire.Nom = "Feu";
    fire.ModeCible = 1;
    Game.Tables.MagicList.push_back(fire);

    Game.PlayerName = "Arthur";
    Game.MsgPrefix = "Arthur,3,";
    Game.NameMap = "Arthur,3";
    PlayerRecord& j = Game.Joueur;
    j.Vie = 50;
    j.VieMax = 100;
    j.CurrentMag = 10;
    j.CurrentMag = 10;
    j.MagMax = 50;
    j.Alignement = 50;
    j.Force = 10;
    j.Lvl = 3;
    // Zone 1 allows healing; the use table shows zone 2 refusing it.
    World.ZoneType = 1;
    // A player sprite is needed because item effects set its EtatAnim.
    player = new TPlayer();
    engine->AddSprite(player);
    Player = player;
    // Records the target kind of each spell-target request instead of opening a window.
    ControlHooks.OpenSpellTarget = [this](std::uint8_t kind) { spellTargets.push_back(kind); };
  }

  void Put(int slot, int object) { Game.Joueur.Inventaire[static_cast<std::size_t>(slot)] = static_cast<std::int16_t>(object); }
  int At(int slot) const { return Game.Joueur.Inventaire[static_cast<std::size_t>(slot)]; }

  // The inventory opened as the menu opens it, its counter ready.
  TCurseur* OpenGrid() {
    OpenInventory();
    Frames(12);
    TakeSounds();
    return GridCursor();
  }
  // The grid's cursor is the only one 82 pixels wide.
  TCurseur* GridCursor() const {
    for (TCurseur* c : All<TCurseur>())
      if (c->W == 82) return c;
    return nullptr;
  }
  TCurseur* CursorOfWidth(int w) const {
    for (TCurseur* c : All<TCurseur>())
      if (c->W == w) return c;
    return nullptr;
  }
  void Press(int key, int frames = 1) {
    Hold({key});
    Frames(frames);
    Release();
  }

  TPlayer* player = nullptr;
  std::vector<int> spellTargets;
};

// Player Force 10 and Lvl 3 give "+5 Force +2 Lvl" for ReqForce 15 and ReqLvl 5, and the item's
// own Force +3 is not counted. Since the fixture sets no Dext, Constit or Magie, those
// requirements show in full.
TEST_F(InvWindowTest, ItemColoursAndRequirementTexts) {
  Game.ClasseJoueur.Nom = "Mages";
  struct Case {
    TObjet o;
    SDL_Color colour;
    std::string text;
  };
  auto with = [](auto set) {
    TObjet o;
    o.Nom = "x";
    set(o);
    return o;
  };
  const std::vector<Case> cases{
      {with([](TObjet&) {}), TextWhite, ""},
      {with([](TObjet& o) { o.Magie = 1; }), ItemPaleYellow, ""},
      {with([](TObjet& o) { o.Classe = 1; }), TextWhite, ""},  // ClassId 0: class number 1
      {with([](TObjet& o) { o.Classe = 2; o.ReqForce = 99; }), TextBlack, "ne convient pas aux Mages"},
      {with([](TObjet& o) { o.ReqForce = 15; o.ReqLvl = 5; o.Force = 3; }), TextRed,
       "n\xE9" "cessite +5 Force +2 Lvl"},
      {with([](TObjet& o) { o.ReqDext = 1; o.ReqConstit = 2; o.ReqMagie = 3; }), TextRed,
       "n\xE9" "cessite +1 Dext +2 Const +3 Magie "},
      {with([](TObjet& o) { o.ReqForce = 10; o.ReqLvl = 3; }), TextWhite, ""},
  };
  for (const Case& k : cases) {
    const SDL_Color c = CouleurObjet(k.o, Game.Joueur);
    EXPECT_EQ((std::vector<int>{c.r, c.g, c.b}), (std::vector<int>{k.colour.r, k.colour.g, k.colour.b})) << k.text;
    EXPECT_EQ(TexteConditionObjet(k.o, Game.Joueur, Game.ClasseJoueur), k.text);
  }
  // By index: one that names no object is white and asks nothing.
  EXPECT_EQ(TexteConditionObjet(kSword - 1), "n\xE9" "cessite +40 Force ");
  EXPECT_EQ(TexteConditionObjet(500), "");
  // An index that names no object gives white, with red 255.
  EXPECT_EQ(CouleurObjet(-1).r, 255);
}

TEST_F(InvWindowTest, GridLabelsCarryTheLastQuickSlotThatHoldsTheObject) {
  // Both A and E hold the potion, and the label shows E, the later of the two.
  Game.Settings.AO = kPotion;
  Game.Settings.EO = kPotion;
  Game.Settings.ZO = kEther;
  EXPECT_EQ(InvGridLabel(kPotion, "Potion"), "E:Potion");
  EXPECT_EQ(InvGridLabel(kEther, "Ether"), "Z:Ether");
  EXPECT_EQ(InvGridLabel(kTonic, "Tonique"), "Tonique");
}

// Slot 99 sits on row 33 of a 3-column grid. With top row 17 and cursor row 16, 17 + 16 reaches
// it.
TEST_F(InvWindowTest, TheGridScrollsToRow17AndTheArrowsFollow) {
  Put(99, kPotion);
  TCurseur* c = OpenGrid();
  ASSERT_NE(c, nullptr);
  TSprite* window = Windows.InvMenu.get();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->X, 60);
  EXPECT_EQ(window->Z, 430);
  EXPECT_EQ(c->Z, 431);
  EXPECT_FALSE(Windows.FlecheHaut);
  ASSERT_TRUE(Windows.FlecheBas);
  EXPECT_EQ(Windows.FlecheBas->X, 305);
  EXPECT_EQ(Windows.FlecheBas->Y, 215);
  EXPECT_EQ(Windows.FlecheBas->Z, 432);

  Hold({K().KDOWN});
  Frames(10 * 40);
  EXPECT_EQ(c->Ligne, 16);
  EXPECT_EQ(Windows.PremiereLigneInv, 17);
  EXPECT_TRUE(Windows.FlecheHaut);
  EXPECT_FALSE(Windows.FlecheBas);
  // Rows are 13 pixels apart from an offset of 3, and columns are 83 apart from 63.
  EXPECT_EQ(c->Y, 16 * 13 + 3);
  EXPECT_EQ(c->X, 63);

  // The last row holds slot 99 alone; columns 1 and 2 name slots 100 and 101.
  Release();
  Frames(10);
  Hold({K().KRIGHT});
  Frames(25);
  Release();
  EXPECT_EQ(c->Colonne, 2);
  EXPECT_EQ(c->X, 2 * 83 + 63);
  sounds.clear();
  // Column 2 of the last row names slot 101, so A binds nothing and Return opens no bar.
  for (int key : {K().KA, K().KRETURN}) {
    Press(key, 3);
    Frames(12);
  }
  EXPECT_FALSE(Game.InvSelectOpen);
  EXPECT_EQ(Game.Settings.AO, 0);
  EXPECT_EQ(At(99), kPotion);

  // Scrolling back up.
  Hold({K().KUP});
  Frames(10 * 40);
  EXPECT_EQ(Windows.PremiereLigneInv, 0);
  EXPECT_EQ(c->Ligne, 0);
}

// Two keys held on an edge row: moves within the grid come first (up, down,
// left, right), then the scroll down on row 16 and up on row 0, and the key
// that acts sets the counter to 0, so exactly one acts.
TEST_F(InvWindowTest, OnAnEdgeRowAMoveWinsOverTheScrollAsTable) {
  TCurseur* c = OpenGrid();
  ASSERT_NE(c, nullptr);
  const ClientSettings& k = K();
  // The fields are the name, the keys held, then row, column and first row before and after. On
  // row 0, column 1, left wins over the scroll up. On row 0, column 0, only the scroll can act, so
  // the first row goes 5 -> 4.
  const std::vector<GridKeyCase> cases{
      {"up and left on row 0", {k.KUP, k.KLEFT}, 0, 1, 5, 0, 0, 5},
      {"up and right on row 0 at the top", {k.KUP, k.KRIGHT}, 0, 0, 0, 0, 1, 0},
      {"down and left on row 16", {k.KDOWN, k.KLEFT}, 16, 2, 3, 16, 1, 3},
      {"down and right on row 16 at the bottom", {k.KDOWN, k.KRIGHT}, 16, 0, 17, 16, 1, 17},
      {"down and up on row 0", {k.KUP, k.KDOWN}, 0, 1, 5, 1, 1, 5},
      {"up and down on row 16", {k.KUP, k.KDOWN}, 16, 1, 5, 15, 1, 5},
      {"up and left on row 0, column 0: the scroll", {k.KUP, k.KLEFT}, 0, 0, 5, 0, 0, 4},
      {"down and right on row 16, column 2: the scroll", {k.KDOWN, k.KRIGHT}, 16, 2, 3, 16, 2, 4},
      {"up and left on row 0, column 0, at the top: only the sound", {k.KUP, k.KLEFT}, 0, 0, 0, 0, 0, 0},
      {"down on row 16 at the bottom: only the sound", {k.KDOWN}, 16, 1, 17, 16, 1, 17},
      {"left and right on a middle row", {k.KLEFT, k.KRIGHT}, 8, 1, 5, 8, 0, 5},
  };
  for (const GridKeyCase& t : cases) {
    SCOPED_TRACE(t.what);
    ExpectGridKeys(t, *c, Windows.PremiereLigneInv, Windows.CompteurInventaire);
    // One frame after the acting key, the counter reads 1.
    EXPECT_EQ(Windows.CompteurInventaire, 1);
    // Still held: nothing more until the counter is ready again.
    Frames(8);
    EXPECT_EQ(c->Ligne, t.rowAfter);
    EXPECT_EQ(c->Colonne, t.columnAfter);
    EXPECT_EQ(Windows.PremiereLigneInv, t.firstAfter);
    EXPECT_TRUE(TakeSounds().empty());
    Release();
  }
}

TEST_F(InvWindowTest, QuickKeysBindUnbindAndIgnoreWhatIsNoConsumable) {
  Put(0, kPotion);
  Put(1, kSword);
  // Binding an object to A clears A's other binding, here 4.
  Game.Settings.AM = 4;
  TCurseur* c = OpenGrid();
  Press(K().KA);
  EXPECT_EQ(Game.Settings.AO, kPotion);
  EXPECT_EQ(Game.Settings.AM, 0);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Sound\\Item1.wav@1"}));
  // A bind refreshes the statistics once.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "stats"), 1);
  Frames(10);
  Press(K().KA);
  EXPECT_EQ(Game.Settings.AO, 0);
  Frames(10);
  Press(K().KE);
  EXPECT_EQ(Game.Settings.EO, kPotion);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Sound\\Item1.wav@1", "Sound\\Item1.wav@3"}));

  // Over the sword: the sound every frame, nothing bound.
  Frames(10);
  // Column 1 is the sword, which is no consumable, so Z only plays the refusal sound on each of
  // the 4 frames.
  c->Colonne = 1;
  Press(K().KZ, 4);
  EXPECT_EQ(Game.Settings.ZO, 0);
  EXPECT_EQ(TakeSounds(), std::vector<std::string>(4, "Sound\\Item1.wav@2"));
}

TEST_F(InvWindowTest, AnUnusableItemsBarOffersOnlySortAndDelete) {
  Put(0, kSword);
  OpenGrid();
  Press(K().KRETURN);
  ASSERT_TRUE(Game.InvSelectOpen);
  auto* bar = dynamic_cast<TInvSelect*>(Windows.InvSelect.get());
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->Utilisable);
  EXPECT_EQ(bar->Z, 435);
  EXPECT_EQ(bar->Y, 223);
  Frames(2);
  TCurseur* c = CursorOfWidth(50);
  ASSERT_NE(c, nullptr);
  TakeSounds();

  // "Quitter", "Utiliser", "Equiper": the bar closes without a sound.
  for (int column : {0, 1, 2}) {
    SCOPED_TRACE(column);
    if (!Game.InvSelectOpen) {
      Frames(12);
      Press(K().KRETURN);
      Frames(2);
      c = CursorOfWidth(50);
      ASSERT_NE(c, nullptr);
    }
    Frames(12);
    c->Colonne = column;
    TakeSounds();
    Press(K().KRETURN);
    EXPECT_FALSE(Game.InvSelectOpen);
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{}));
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(Game.EquipOpen);
  }

  // " Suppr": the question with the wording of its own.
  Frames(12);
  Press(K().KRETURN);
  Frames(14);
  c = CursorOfWidth(50);
  // Column 4 is " Suppr". The question remembers slot 0 and replaces the bar.
  c->Colonne = 4;
  Press(K().KRETURN);
  EXPECT_TRUE(Game.YesNoOpen);
  EXPECT_FALSE(Game.InvSelectOpen);
  auto* box = dynamic_cast<TInvSuppr*>(Windows.InvSuppr.get());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Slot, 0);
  EXPECT_EQ(box->Z, 440);
  EXPECT_EQ(box->X, 40);
}

TEST_F(InvWindowTest, UseFromTheBarSpendsThePotionAndDeleteAsksFirst) {
  Put(0, kPotion);
  Put(5, kEther);
  TCurseur* grid = OpenGrid();
  Press(K().KRETURN);
  Frames(14);
  TCurseur* c = CursorOfWidth(50);
  ASSERT_NE(c, nullptr);
  Hold({K().KRIGHT});
  Frame();
  Release();
  EXPECT_EQ(c->Colonne, 1);
  Frame();  // placed at the controller's next call
  // Column 1, "Utiliser", sits at (113, 225) once the controller places it.
  EXPECT_EQ(c->X, 113);
  EXPECT_EQ(c->Y, 225);
  Frames(12);
  calls.clear();
  Press(K().KSPACE);
  EXPECT_EQ(sent, (std::vector<std::string>{"90:Arthur,3,0"}));
  EXPECT_EQ(At(0), 0);
  // The potion's Vie 20 takes Vie from 50 to 70, and the slot empties.
  EXPECT_EQ(Game.Joueur.Vie, 70);
  EXPECT_EQ(calls, (std::vector<std::string>{"poll", "vie", "mana", "stats", "events"}));
  EXPECT_FALSE(Game.InvSelectOpen);

  // Delete the ether in slot 5: "Non" first, then "Oui".
  grid->Ligne = 1;
  grid->Colonne = 2;
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    Frames(14);
    Press(K().KRETURN);  // the bar
    Frames(14);
    c = CursorOfWidth(50);
    ASSERT_NE(c, nullptr);
    c->Colonne = 4;
    Press(K().KRETURN);  // " Suppr"
    ASSERT_TRUE(Game.YesNoOpen);
    Frames(14);
    TCurseur* yn = CursorOfWidth(45);
    ASSERT_NE(yn, nullptr);
    EXPECT_EQ(yn->X, 83);
    EXPECT_EQ(yn->Y, 97);
    if (!yes) {
      Press(K().KRIGHT);
      EXPECT_EQ(yn->Colonne, 2);
      Frames(12);
      // "Non" is column 2, at 83 + 2*45 = 173.
      EXPECT_EQ(yn->X, 173);
    }
    sent.clear();
    calls.clear();
    Press(K().KRETURN);
    EXPECT_FALSE(Game.YesNoOpen);
    if (yes) {
      // Only "Oui" sends 233 with the slot and empties it; "Non" leaves the ether.
      EXPECT_EQ(sent, (std::vector<std::string>{"233:Arthur,3,5"}));
      EXPECT_EQ(At(5), 0);
      EXPECT_EQ(calls, (std::vector<std::string>{"poll", "wait100"}));
    } else {
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(At(5), kEther);
    }
  }
}

TEST_F(InvWindowTest, EscapeOverTheBarClosesTheBarAndTheWindowInOneFrame) {
  Put(0, kPotion);
  OpenGrid();
  Press(K().KRETURN);
  Frames(3);
  SpriteRef<TSprite> window = Windows.InvMenu, bar = Windows.InvSelect;
  SpriteRef<TSprite> gridCursor = GridCursor(), barCursor = CursorOfWidth(50);
  Hold({K().KESCAPE});
  Frame();
  // Frame N: the windows seen a last time and released; their cursors are
  // killed by their controllers and seen once more in frame N + 1.
  EXPECT_FALSE(window);
  EXPECT_FALSE(bar);
  ASSERT_TRUE(gridCursor && barCursor);
  EXPECT_TRUE(gridCursor->IsDead);
  EXPECT_TRUE(barCursor->IsDead);
  EXPECT_FALSE(Game.InvOrMagicOpen);
  EXPECT_FALSE(Game.InvSelectOpen);
  EXPECT_FALSE(Windows.FlecheBas);
  Release();
  Frames(2);
  EXPECT_TRUE(All<TCurseur>().empty());
}

TEST_F(InvWindowTest, AClearedFlagClosesTheCursorFirstThenTheWindow) {
  TCurseur* c = OpenGrid();
  SpriteRef<TSprite> window = Windows.InvMenu, cursor = c;
  Windows.PremiereLigneInv = 3;
  onPoll = [] { Game.InvOrMagicOpen = false; };  // a handler of the poll step, frame N
  Frame();
  onPoll = nullptr;
  EXPECT_TRUE(cursor->IsDead);
  EXPECT_TRUE(window);
  EXPECT_FALSE(window->IsDead);
  // A cleared flag resets the counter and the first row along with killing the cursor.
  EXPECT_EQ(Windows.CompteurInventaire, 0);
  EXPECT_EQ(Windows.PremiereLigneInv, 0);
  Frame();  // frame N + 1: both seen a last time, then released
  EXPECT_FALSE(window);
  EXPECT_FALSE(cursor);
}

TEST_F(InvWindowTest, ItemUseByTypeAsTable) {
  struct Case {
    const char* what;
    int object;
    int zone;
    int alignement;
    bool bloqueMagie;
    bool fromQuickKey;
    std::vector<std::string> sent;
    std::vector<std::string> notices;
    int vie, mag, force, dext;
    int numbers;  // floating numbers
    bool effect;
    std::vector<int> targets;
    bool spent;
  };
  // Take "health and mana in a fight zone": the elixir's Vie is refused while its Mag 5 takes mana
  // from 10 to 15, so the item is still sent and spent. The effect, animation and sound come only
  // by quick key. Scrolls are not spent but ask for a target of kind kSpriteMonster.
  const std::vector<Case> cases{
      {"health", kPotion, 1, 50, false, false, {"90:Arthur,3,4"}, {}, 70, 10, 10, 0, 1, false, {}, true},
      {"health by quick key", kPotion, 1, 50, false, true, {"90:Arthur,3,4"}, {}, 70, 10, 10, 0, 1, true, {}, true},
      {"health in a fight zone", kPotion, 2, 50, false, false, {}, {"Impossible en zone pvp..."}, 50, 10, 10, 0, 0,
       false, {}, false},
      {"health, low alignment", kPotion, 4, 20, false, false, {}, {"Votre alignement est trop bas"}, 50, 10, 10, 0, 0,
       false, {}, false},
      {"mana", kEther, 1, 50, false, false, {"90:Arthur,3,4"}, {}, 50, 25, 10, 0, 1, false, {}, true},
      {"health and mana in a fight zone", kElixir, 2, 50, false, false, {"90:Arthur,3,4"},
       {"Impossible en zone pvp..."}, 50, 15, 10, 0, 1, false, {}, true},
      {"bonuses", kTonic, 1, 50, false, false, {"90:Arthur,3,4"}, {}, 50, 10, 12, 1, 0, false, {}, true},
      {"scroll", kScroll, 1, 50, false, false, {}, {}, 50, 10, 10, 0, 0, false, {kSpriteMonster}, false},
      {"scroll, magic blocked", kScroll, 1, 50, true, false, {}, {"Impossible d'utiliser cet objet ici..."}, 50, 10,
       10, 0, 0, false, {}, false},
      {"scroll of no spell", kBlankScroll, 1, 50, false, false, {}, {}, 50, 10, 10, 0, 0, false, {}, false},
      {"weapon", kSword, 1, 50, false, false, {}, {}, 50, 10, 10, 0, 0, false, {}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Put(4, k.object);
    World.ZoneType = k.zone;
    PlayerRecord& j = Game.Joueur;
    j.Vie = 50;
    j.CurrentMag = 10;
    j.Force = 10;
    j.Dext = 0;
    j.Alignement = static_cast<std::int16_t>(k.alignement);
    j.BloqueMagie = k.bloqueMagie;
    // A quick-key use runs with the inventory window closed, and the table ties the visible effect
    // to that case.
    Game.InvOrMagicOpen = !k.fromQuickKey;
    Game.MenuOpen = true;
    Game.ParcheminEnCours = 7;
    player->EtatAnim = kAnimNormal;
    sent.clear();
    spellTargets.clear();
    Windows.ChatHistory.clear();
    sounds.clear();

    UtiliseObjet(4);
    EXPECT_EQ(sent, k.sent);
    EXPECT_EQ(Windows.ChatHistory, k.notices);
    EXPECT_EQ(j.Vie, k.vie);
    EXPECT_EQ(j.CurrentMag, k.mag);
    EXPECT_EQ(j.Force, k.force);
    EXPECT_EQ(j.Dext, k.dext);
    EXPECT_EQ(static_cast<int>(All<TDegat>().size()), k.numbers);
    EXPECT_EQ(!All<TAnimation>().empty(), k.effect);
    EXPECT_EQ(player->EtatAnim == kAnimItem, k.effect);
    EXPECT_EQ(sounds, k.effect ? std::vector<std::string>{"Sound\\Holy2.wav@1"} : std::vector<std::string>{});
    EXPECT_EQ(spellTargets, k.targets);
    EXPECT_EQ(At(4) == 0, k.spent);
    if (!k.targets.empty()) {
      // The scroll's slot is kept for the target choice, and both menus close so the choice can be
      // seen.
      EXPECT_EQ(Game.ParcheminEnCours, 4);
      EXPECT_EQ(Game.SortChoisi, 0);
      EXPECT_FALSE(Game.InvOrMagicOpen);
      EXPECT_FALSE(Game.MenuOpen);
    } else if (k.object != kSword) {
      EXPECT_EQ(Game.ParcheminEnCours, -1);
    }
    // Every sprite but the player is killed, so the next case counts numbers and effects from
    // none.
    for (TSprite* s : engine->Sprites)
      if (s != player) s->Kill();
    Frame();
  }
}

TEST_F(InvWindowTest, ASpecialItemIsAppliedByTheServer) {
  Put(2, kKey);
  // Type 7 is handled by the server. The client sends 96 with the slot, then reloads player info.
  UtiliseObjet(2);
  EXPECT_EQ(sent, (std::vector<std::string>{"96:Arthur,3,2"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"poll", "playerinfo", "events"}));
  // Slots outside 0..99 and object number 300 send nothing more.
  for (int slot : {-1, 100, 101}) UtiliseObjet(slot);
  Put(3, 300);  // no such object
  UtiliseObjet(3);
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(InvWindowTest, TheMenusInventaireOpensTheWindowBesideTheMenu) {
  OpenMenu();
  // 41 frames let the menu accept keys, and Return on its first entry opens the inventory.
  Frames(41);
  Hold({K().KRETURN});
  Frame();
  Release();
  EXPECT_TRUE(Game.InvOrMagicOpen);
  EXPECT_TRUE(Game.MenuOpen);
  EXPECT_NE(dynamic_cast<TInvMenu*>(Windows.InvMenu.get()), nullptr);
  // Escape (the frame loop clears MenuOpen) closes both.
  Hold({K().KESCAPE});
  Game.MenuOpen = false;
  Frames(2);
  Release();
  EXPECT_FALSE(Windows.InvMenu);
  EXPECT_FALSE(Windows.MenuWindow);
}

TEST_F(InvWindowTest, TheSortReadsFourRawBytesThenThePlayerDataInTheServersOrder) {
  // Static, so SDLNet_Init runs once however many tests reach this line.
  static const bool netReady = SDLNet_Init() == 0;
  ASSERT_TRUE(netReady);
  Game.PlayerName = "Arthur";
  Game.Joueur.MapNumber = 3;
  Put(0, kPotion);
  Put(7, kEther);
  auto world = std::make_shared<test::LinkWorld>();
  world->Player.Inventaire[0] = kEther;
  world->Player.Inventaire[1] = kPotion;
  world->Player.Gold = 0x1234;
  test::TestServer server;
  // The server checks the exact request, sends four raw bytes, then answers the player-info
  // request from world, whose inventory and Gold the client must adopt.
  server.Run([world](test::Session& s) {
    test::ExpectExactly(s, "190:Arthur,3");
    s.Raw(std::string("\x01\x02\x03\x04", 4));
    const std::string request = s.Expect("playerinfo:.*");
    test::AnswerLink(s, *world, request);
    s.WaitClosed(5000);
  });
  Game.Link = std::make_unique<Connection>(ConnectSdlNet("127.0.0.1", server.Port()), clock);
  Game.Link->SetReceiveTimeout(5000);
  WindowHooks = WindowServices{};  // the real routines over the link

  TrieInventaire();
  EXPECT_EQ(At(0), kEther);
  EXPECT_EQ(At(1), kPotion);
  // The whole inventory is replaced by the server's, so the ether's old slot 7 empties.
  EXPECT_EQ(At(7), 0);
  EXPECT_EQ(Game.Joueur.Gold, 0x1234);
  EXPECT_FALSE(Game.Quitter);
  // Closing the link lets the server's WaitClosed return before Finish is checked.
  Game.Link->Close();
  EXPECT_TRUE(server.Finish(10000)) << server.Report();
  Game.Link.reset();
}

}  // namespace
}  // namespace qm
