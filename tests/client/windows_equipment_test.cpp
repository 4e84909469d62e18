// Equipment: the replacement rules of an equip and an unequip over a player
// record, the comparison window's texts, and the equip and unequip
// controllers with what they send.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/game/room_links.h"
#include "client/graphics/pixels.h"
#include "client/graphics/text.h"
#include "client/state/data_tables.h"
#include "client/windows/equipment.h"
#include "client/windows/inventory.h"
#include "client/windows/stats_menu.h"
#include "client/windows/yes_no_box.h"
#include "tests/client/window_harness.h"

namespace qm {
namespace {

using test::WindowTest;

// The numbers follow the push order of EquipTables, so each object's number is its position in the
// list plus one; the trailing comments give the Type and bonuses set there.
enum Object {
  kEpee = 1,      // one-handed, Force +2, Dommages 3
  kHache,         // two-handed, Force +3, Dext -1, Dommages 6
  kBouclier,      // shield, Constit +1, Defense 2
  kCasque,        // helmet, Magie +3
  kArmure,        // armour, Force -2, Defense 4
  kPavois,        // shield, Defense 3
  kLance,         // two-handed, Dext +2
  kPotion,        // consumable
  kEpeeLourde,    // one-handed, needs Force 99
};

// The Type codes pair with the enum's notes: 0 consumable, 1 one-handed, 2 two-handed, 3 helmet, 4
// armour, 5 shield. Only the bonuses each case needs are set, and the heavy sword's ReqForce 99 is
// out of reach for Hero's Force 10.
DataTables EquipTables() {
  auto object = [](const std::string& name, int type) {
    TObjet o;
    o.Nom = name;
    o.Type = static_cast<std::int16_t>(type);
    return o;
  };
  DataTables t;
  auto& l = t.ObjectList;
  l.push_back(object("Epee", 1));
  l.back().Force = 2;
  l.back().Dommages = 3;
  l.push_back(object("Hache", 2));
  l.back().Force = 3;
  l.back().Dext = -1;
  l.back().Dommages = 6;
  l.push_back(object("Bouclier", 5));
  l.back().Constit = 1;
  l.back().Defense = 2;
  l.push_back(object("Casque", 3));
  l.back().Magie = 3;
  l.push_back(object("Armure", 4));
  l.back().Force = -2;
  l.back().Defense = 4;
  l.push_back(object("Pavois", 5));
  l.back().Defense = 3;
  l.push_back(object("Lance", 2));
  l.back().Dext = 2;
  l.push_back(object("Potion", 0));
  l.push_back(object("Epee lourde", 1));
  l.back().ReqForce = 99;
  return t;
}

// Each case's expected attributes start from these values: Force 10, Dext 8, Constit 7, Magie 4.
PlayerRecord Hero() {
  PlayerRecord p;
  p.Force = 10;
  p.Dext = 8;
  p.Constit = 7;
  p.Magie = 4;
  p.Lvl = 3;
  return p;
}

// The four worn pieces as object numbers, with 0 for an empty place. The defaulted == lets
// EXPECT_EQ compare all four at once.
struct Worn {
  int Arme = 0, Bouclier = 0, Casque = 0, Armure = 0;
  bool operator==(const Worn&) const = default;
};
Worn WornOf(const PlayerRecord& p) { return {p.Arme, p.Bouclier, p.Casque, p.Armure}; }
// Writes the pieces only and leaves the attributes alone, so each test adds the worn bonuses to
// the attributes by hand.
void Wear(PlayerRecord& p, const Worn& w) {
  p.Arme = static_cast<std::int16_t>(w.Arme);
  p.Bouclier = static_cast<std::int16_t>(w.Bouclier);
  p.Casque = static_cast<std::int16_t>(w.Casque);
  p.Armure = static_cast<std::int16_t>(w.Armure);
}

// The expected attributes show that equipping moves only positive bonuses. The axe's Dext -1
// leaves Dext 8, and the armour's Force -2 leaves Force 10.
TEST(EquipRules, ReplacementByTypeWornPiecesAndRoomAsTable) {
  const DataTables tables = EquipTables();
  // Slot 10 is not the first slot, so inFirst can tell the item's own slot apart from the first
  // empty slot, slot 0, where a second displaced piece lands.
  constexpr int kSlot = 10;
  struct Case {
    const char* what;
    int item;
    Worn before;
    bool full;  // every other slot of 0..99 holds a potion
    bool ok;
    Worn after;
    int inSlot;     // what the item's slot holds afterwards
    int inFirst;    // what slot 0 (the first empty one) holds afterwards; -1: a potion (full)
    int force, dext, constit, magie;
  };
  // Take "two-handed over sword and shield". Before the equip, Force is 12 (10+2) and Constit 8
  // (7+1). After it, Force is 13 (10+3) and Constit 7, the sword sits in slot 10 and the shield in
  // slot 0. With a full inventory the shield has nowhere to go, so the equip fails. "shield while
  // two-handed worn" succeeds even when full, because only the axe leaves and it takes the
  // shield's own slot.
  const std::vector<Case> cases{
      {"sword into empty hands", kEpee, {}, false, true, {kEpee, 0, 0, 0}, 0, 0, 12, 8, 7, 4},
      {"sword for a sword", kEpee, {kEpee, 0, 0, 0}, false, true, {kEpee, 0, 0, 0}, kEpee, 0, 12, 8, 7, 4},
      {"two-handed over sword and shield", kHache, {kEpee, kBouclier, 0, 0}, false, true, {kHache, 0, 0, 0}, kEpee,
       kBouclier, 13, 8, 7, 4},
      {"two-handed over sword and shield, no room", kHache, {kEpee, kBouclier, 0, 0}, true, false,
       {kEpee, kBouclier, 0, 0}, kHache, -1, 12, 8, 8, 4},
      {"two-handed without shield still needs room", kHache, {kEpee, 0, 0, 0}, true, false, {kEpee, 0, 0, 0}, kHache,
       -1, 12, 8, 7, 4},
      {"two-handed without shield", kHache, {kEpee, 0, 0, 0}, false, true, {kHache, 0, 0, 0}, kEpee, 0, 13, 8, 7, 4},
      {"two-handed over a shield alone", kLance, {0, kBouclier, 0, 0}, false, true, {kLance, 0, 0, 0}, 0, kBouclier,
       10, 10, 7, 4},
      {"shield while two-handed worn", kBouclier, {kHache, 0, 0, 0}, true, true, {0, kBouclier, 0, 0}, kHache, -1, 10,
       8, 8, 4},
      {"shield for a shield beside a sword", kPavois, {kEpee, kBouclier, 0, 0}, false, true,
       {kEpee, kPavois, 0, 0}, kBouclier, 0, 12, 8, 7, 4},
      // The server's data shows a two-handed weapon and a shield together:
      // each displaced piece gets a slot of its own.
      {"shield over two-handed and shield", kPavois, {kHache, kBouclier, 0, 0}, false, true, {0, kPavois, 0, 0},
       kBouclier, kHache, 10, 8, 7, 4},
      {"shield over two-handed and shield, no room", kPavois, {kHache, kBouclier, 0, 0}, true, false,
       {kHache, kBouclier, 0, 0}, kPavois, -1, 13, 8, 8, 4},
      {"helmet with Magie +3", kCasque, {}, true, true, {0, 0, kCasque, 0}, 0, -1, 10, 8, 7, 7},
      {"armour with Force -2 leaves Force", kArmure, {}, false, true, {0, 0, 0, kArmure}, 0, 0, 10, 8, 7, 4},
      {"an old piece the table lacks comes back as it is", kEpee, {77, 0, 0, 0}, false, true, {kEpee, 0, 0, 0}, 77, 0,
       12, 8, 7, 4},
      {"a consumable is no equipment", kPotion, {}, false, false, {}, kPotion, 0, 10, 8, 7, 4},
      {"requirements unmet", kEpeeLourde, {}, false, false, {}, kEpeeLourde, 0, 10, 8, 7, 4},
      {"a number the table lacks", 40, {}, false, false, {}, 40, 0, 10, 8, 7, 4},
      {"an empty slot", 0, {}, false, false, {}, 0, 0, 10, 8, 7, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerRecord p = Hero();
    Wear(p, c.before);
    // The positive bonuses of what is worn are in the attributes already.
    if (c.before.Arme == kEpee) p.Force = static_cast<std::int16_t>(p.Force + 2);
    if (c.before.Arme == kHache) p.Force = static_cast<std::int16_t>(p.Force + 3);
    if (c.before.Bouclier == kBouclier) p.Constit = static_cast<std::int16_t>(p.Constit + 1);
    if (c.full)
      for (int s = 0; s < 100; ++s) p.Inventaire[static_cast<std::size_t>(s)] = kPotion;
    p.Inventaire[kSlot] = static_cast<std::int16_t>(c.item);
    // This copy lets a refused equip be checked for leaving every slot as it was.
    const auto inventory = p.Inventaire;

    EXPECT_EQ(EquiperObjet(p, tables, kSlot), c.ok);
    // On a refusal the worn pieces must be exactly those set before the call.
    EXPECT_EQ(WornOf(p), c.ok ? c.after : c.before);
    EXPECT_EQ(p.Inventaire[kSlot], c.inSlot);
    EXPECT_EQ(p.Inventaire[0], c.inFirst < 0 ? kPotion : c.inFirst);
    if (!c.ok) {
      EXPECT_EQ(p.Inventaire, inventory);
    }
    EXPECT_EQ(p.Force, c.force);
    EXPECT_EQ(p.Dext, c.dext);
    EXPECT_EQ(p.Constit, c.constit);
    EXPECT_EQ(p.Magie, c.magie);
  }
  // Slots outside the window's 100 are refused.
  PlayerRecord p = Hero();
  // Slot 100 lies inside the array but beyond the window's range, so even a sword there is
  // refused.
  p.Inventaire[100] = kEpee;
  EXPECT_FALSE(EquiperObjet(p, tables, 100));
  EXPECT_FALSE(EquiperObjet(p, tables, -1));
  EXPECT_EQ(p.Arme, 0);
}

// Each case starts with all four pieces worn. The unequipped piece goes to slot 0 because the
// inventory is otherwise empty.
TEST(EquipRules, UnequipIntoTheFirstEmptySlotAsTable) {
  const DataTables tables = EquipTables();
  struct Case {
    const char* what;
    int piece;
    bool full;
    bool ok;
    Worn after;
    int inFirst;
    int force, constit, magie;
  };
  const Worn worn{kHache, kBouclier, kCasque, kArmure};
  // Removing the armour leaves Force at 13, so its negative bonus is neither undone nor applied.
  // The "no such piece" case shows that piece number 4 is rejected.
  const std::vector<Case> cases{
      {"weapon", kPieceArme, false, true, {0, kBouclier, kCasque, kArmure}, kHache, 10, 8, 7},
      {"shield", kPieceBouclier, false, true, {kHache, 0, kCasque, kArmure}, kBouclier, 13, 7, 7},
      {"helmet", kPieceCasque, false, true, {kHache, kBouclier, 0, kArmure}, kCasque, 13, 8, 4},
      {"armour with a negative bonus", kPieceArmure, false, true, {kHache, kBouclier, kCasque, 0}, kArmure, 13, 8, 7},
      {"full inventory", kPieceArme, true, false, worn, -1, 13, 8, 7},
      {"no such piece", 4, false, false, worn, 0, 13, 8, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerRecord p = Hero();
    Wear(p, worn);
    // Force 13 is 10 plus the axe's 3, Constit 8 is 7 plus the shield's 1, and Magie 7 is 4 plus
    // the helmet's 3. The armour's Force -2 is not included.
    p.Force = 13;
    p.Constit = 8;
    p.Magie = 7;
    // With no empty slot, the unequip fails and every piece stays worn.
    if (c.full)
      for (int s = 0; s < 100; ++s) p.Inventaire[static_cast<std::size_t>(s)] = kPotion;
    EXPECT_EQ(DesequiperPiece(p, tables, c.piece), c.ok);
    EXPECT_EQ(WornOf(p), c.after);
    EXPECT_EQ(p.Inventaire[0], c.inFirst < 0 ? kPotion : c.inFirst);
    EXPECT_EQ(p.Force, c.force);
    EXPECT_EQ(p.Constit, c.constit);
    EXPECT_EQ(p.Magie, c.magie);
  }
  // An empty piece puts 0 into the first empty slot and still succeeds.
  PlayerRecord p = Hero();
  // The potion in slot 0 makes slot 1 the first empty one, and the helmet place is empty, so 0 is
  // written there.
  p.Inventaire[0] = kPotion;
  EXPECT_TRUE(DesequiperPiece(p, tables, kPieceCasque));
  EXPECT_EQ(p.Inventaire[1], 0);
}

// Pixels of a window picture that are (nearly) white.
int WhiteIn(SDL_Surface* image, int x0, int y0, int w, int h) {
  int n = 0;
  // Both bounds are clipped to the image, so a region that runs past the edge counts only the
  // pixels that exist.
  for (int y = y0; y < y0 + h && y < image->h; ++y)
    for (int x = x0; x < x0 + w && x < image->w; ++x) {
      Uint8 r = 0, g = 0, b = 0;
      SDL_GetRGB(GetPixel(image, x, y), image->format, &r, &g, &b);
      // Each channel above 230 counts as white, which lets anti-aliased text pixels near white
      // through.
      if (r > 230 && g > 230 && b > 230) ++n;
    }
  return n;
}

// Keeps only the texts, so the lists can be compared whole while positions are checked separately.
std::vector<std::string> Texts(const std::vector<WindowLine>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.Text);
  return out;
}

TEST(EquipRules, TheComparisonCountsEverySignedBonusOfTheReplacedPieces) {
  const DataTables tables = EquipTables();
  TClasse classe;
  classe.CoefDommages = 2;
  PlayerRecord p = Hero();
  p.Defense = 9;
  // Wear adds no bonuses, so Force stays 10 with the sword worn. The comparison gives 10 - 2 + 3 =
  // 11, Dext 8 - 1 = 7 and Constit 7 - 1 = 6 for the removed shield. Defense 9 - 2 = 7 loses the
  // shield's 2, and the new damage 24 is the same 18 plus the axe's 6.
  Wear(p, {kEpee, kBouclier, 0, 0});
  p.Inventaire[4] = kHache;
  // Damage (10/5 + 3*2 + 8/8) * 2 = 18, plus the sword's 3.
  EXPECT_EQ(Texts(LignesComparaison(p, classe, tables, 4)),
            (std::vector<std::string>{"Ancien : Epee", "Nouveau : Hache", "Force : 10 -> 11", "Dexterite : 8 -> 7",
                                      "Constitution : 7 -> 6", "Magie : 4 -> 4", "Dommages : 21 -> 24",
                                      "D\xE9" "fense : 9 -> 7", "Equiper", "Quitter"}));
  const auto lines = LignesComparaison(p, classe, tables, 4);
  // Entry 6 is the damage line at (120, 28), and entry 9 is "Quitter" at (135, 100).
  EXPECT_EQ(lines[6].X, 120);
  EXPECT_EQ(lines[6].Y, 28);
  EXPECT_EQ(lines[9].X, 135);
  EXPECT_EQ(lines[9].Y, 100);

  // Nothing worn: "Ancien : " alone; a negative bonus shows in the comparison.
  PlayerRecord bare = Hero();
  // Unlike equipping, the comparison does show the armour's Force -2, giving 10 -> 8.
  bare.Inventaire[0] = kArmure;
  const auto armour = Texts(LignesComparaison(bare, classe, tables, 0));
  EXPECT_EQ(armour[0], "Ancien : ");
  EXPECT_EQ(armour[2], "Force : 10 -> 8");

  // The damage rounds its half upward: (5/5 + 1*2 + 4/8) * 1 = 3.5 gives 4.
  classe.CoefDommages = 1;
  // A default record except for these fields, so only Force, Lvl and Dext feed the damage. The
  // sword's Dommages 3 lifts the rounded 4 to 7.
  PlayerRecord half;
  half.Force = 5;
  half.Lvl = 1;
  half.Dext = 4;
  half.Inventaire[0] = kEpee;
  EXPECT_EQ(Texts(LignesComparaison(half, classe, tables, 0))[6], "Dommages : 4 -> 7");
}

// Every test starts with Hero's attributes, coefficients of 1, and the name and map prefix used in
// the sent messages.
class EquipWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Game.Tables = EquipTables();
    Game.ClasseJoueur.CoefDommages = 1;
    Game.ClasseJoueur.CoefDefense = 1;
    Game.ClasseJoueur.CoefVieMax = 1;
    Game.PlayerName = "Arthur";
    // Sent messages are a code, a colon, this prefix and then the argument, as in "15:Arthur,3,7"
    // for slot 7.
    Game.MsgPrefix = "Arthur,3,";
    Game.NameMap = "Arthur,3";
    Game.Joueur = Hero();
    // Records "reload" in calls and returns reloadOk, so a test can make the table reload fail.
    WindowHooks.ReloadObjets = [this] {
      calls.push_back("reload");
      return reloadOk;
    };
  }

  // Cursors are told apart by width: 45 units times the zoom belongs to the comparison window.
  TCurseur* CursorOfWidth(int w) const {
    for (TCurseur* c : All<TCurseur>())
      if (c->W == w) return c;
    return nullptr;
  }
  // Holds the key for the given number of frames and then releases it, so a key stays down across
  // several controller calls.
  void Press(int key, int frames = 1) {
    Hold({key});
    Frames(frames);
    Release();
  }
  // The comparison window of a slot, its cursor ready for a confirm.
  void OpenFor(int slot) {
    // The sounds and calls of the opening are cleared so that later checks see only what the
    // confirm did.
    OpenInvEquip(slot);
    Frames(11);
    TakeSounds();
    calls.clear();
  }

  bool reloadOk = true;
};

TEST_F(EquipWindowTest, TheWindowStandsAtItsPlaceAndConfirmOnEquiperEquipsAndSends) {
  // At zoom 2 the window keeps X 80, Y 120 and W 480, while its Z and the cursor's place are
  // doubled: 438*2, then 83*2 and 161*2.
  UseZoom(2);
  Game.Joueur.Inventaire[7] = kEpee;
  Game.Joueur.Inventaire[3] = kPotion;
  OpenFor(7);
  auto* window = One<TInvEquip>();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(Game.EquipOpen);
  EXPECT_EQ(window->X, 80);
  EXPECT_EQ(window->Y, 120);
  EXPECT_EQ(window->Z, 438 * 2);
  EXPECT_EQ(window->W, 480);
  TCurseur* cursor = CursorOfWidth(45 * 2);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->Z, 438 * 2 + 1);
  EXPECT_EQ(cursor->X, 83 * 2);
  EXPECT_EQ(cursor->Y, 161 * 2);
  // The name of the new item is drawn in white on the window.
  EXPECT_GT(WhiteIn(window->Image, 5 * 2, 15 * 2, 100 * 2, 11 * 2), 10);

  // The cursor starts on "Equiper", so Return equips. Slot 7 empties, and Force becomes 10 + 2 =
  // 12.
  Press(K().KRETURN);
  EXPECT_FALSE(Game.EquipOpen);
  EXPECT_EQ(Game.Joueur.Arme, kEpee);
  EXPECT_EQ(Game.Joueur.Inventaire[7], 0);
  EXPECT_EQ(Game.Joueur.Force, 12);
  EXPECT_EQ(sent, (std::vector<std::string>{"15:Arthur,3,7"}));
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Sound\\Item1.wav@1"}));
  // Poll, reload, then the record, the send, the statistics and the pages.
  EXPECT_EQ(calls, (std::vector<std::string>{"poll", "reload", "vie", "mana", "events", "wait100"}));
  // Derived statistics follow at once: 3 + 7/2 + 8/5 + 4/10 = 8.5 gives 9.
  EXPECT_EQ(Game.Joueur.Defense, 9);
  // Two frames let the closed window and its cursor be released.
  Frames(2);
  EXPECT_EQ(One<TInvEquip>(), nullptr);
  EXPECT_EQ(CursorOfWidth(45 * 2), nullptr);
}

TEST_F(EquipWindowTest, QuitterEscapeAFailedReloadAndAVanishedItemChangeNothing) {
  struct Case {
    const char* what;
    std::function<void()> act;
    bool reload;
  };
  // Each case closes the window without equipping. "Quitter" is reached by moving right, then
  // waiting 10 frames for the cursor to accept keys again.
  const std::vector<Case> cases{
      {"Quitter", [this] {
         Press(K().KRIGHT);
         Frames(10);
         Press(K().KRETURN);
       }, true},
      {"Escape", [this] { Press(K().KESCAPE); }, true},
      {"the table could not be brought up to date", [this] { Press(K().KRETURN); }, false},
      {"the server took the item meanwhile", [this] {
         // The poll step clears slot 7 before the equip runs, as if the server had removed the
         // item.
         WindowHooks.PollServer = [this] {
           calls.push_back("poll");
           Game.Joueur.Inventaire[7] = 0;
         };
         Press(K().KRETURN);
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordServices();
    reloadOk = c.reload;
    // Replaces the fixture's hook, so nothing is recorded and reloadOk alone decides the result.
    WindowHooks.ReloadObjets = [this] { return reloadOk; };
    Game.Joueur = Hero();
    // With the lance worn and the axe in slot 7, a stray equip would show in Arme, Force or the
    // inventory.
    Game.Joueur.Arme = kLance;
    Game.Joueur.Inventaire[7] = kHache;
    const PlayerRecord before = Game.Joueur;
    sent.clear();
    OpenFor(7);
    c.act();
    Frames(2);
    EXPECT_FALSE(Game.EquipOpen);
    EXPECT_EQ(One<TInvEquip>(), nullptr);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(Game.Joueur.Arme, kLance);
    EXPECT_EQ(Game.Joueur.Force, before.Force);
    // The vanished-item case changed slot 7 itself, so its inventory cannot match the copy.
    if (std::string(c.what) != "the server took the item meanwhile") {
      EXPECT_EQ(Game.Joueur.Inventaire, before.Inventaire);
    }
  }
}

TEST_F(EquipWindowTest, TheRoomLinksOpenTheSheetAndTheComparisonAndAMapChangeForgetsThem) {
  // The room links supply the OpenStatsMenu and OpenInvEquip hooks checked below.
  InstallRoomLinks();
  RecordServices();
  Game.Joueur.Inventaire[2] = kCasque;
  ASSERT_TRUE(WindowHooks.OpenStatsMenu && WindowHooks.OpenInvEquip);
  WindowHooks.OpenInvEquip(2);
  EXPECT_TRUE(Game.EquipOpen);
  EXPECT_NE(dynamic_cast<TInvEquip*>(Windows.InvEquip.get()), nullptr);
  WindowHooks.OpenStatsMenu();
  EXPECT_TRUE(Game.StatsOpen);
  EXPECT_NE(dynamic_cast<TStatsMenu*>(Windows.StatsMenu.get()), nullptr);
  // A map change releases both windows, leaving their holders empty.
  ProgramHooks.ForgetWindows();
  EXPECT_FALSE(Windows.InvEquip);
  EXPECT_FALSE(Windows.StatsMenu);
}

}  // namespace
}  // namespace qm
