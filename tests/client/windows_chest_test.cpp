// The chest window: its four modes and the moves between them, typed gold
// amounts going in and out, items going both ways, the grids' scrolling, and
// its close, with every transfer sent to the test server over a loopback link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/room_links.h"
#include "client/script/script_state.h"
#include "client/windows/chest.h"
#include "tests/client/shop_chest_fixture.h"
#include "tests/tools/key_events.h"

namespace qm {
namespace {

using namespace test;

class ChestTest : public ShopChestTest {
 protected:
  TCoffre* Open(const std::string& title = "Coffre de Arthur") {
    auto* chest = new TCoffre(title);
    engine->AddSprite(chest);
    Game.CoffreOpen = true;
    Frames(12);
    TakeSounds();
    return chest;
  }
  // Digits typed as the frame loop passes them on.
  void Type(const std::string& text) {
    for (char ch : text) ChestAmountKey(Key(ch, static_cast<std::uint16_t>(ch)));
  }
  void Stock(int slot, int object) { Game.Joueur.Coffre[static_cast<std::size_t>(slot)] = static_cast<std::int16_t>(object); }
  int InChest(int slot) const { return Game.Joueur.Coffre[static_cast<std::size_t>(slot)]; }
  TCurseur* Cursor() const { return One<TCurseur>(); }
};

TEST_F(ChestTest, ATypedDepositIsClampedToTheGoldAndMovesIt) {
  HaveGold(120, 30);
  Connect();
  TCoffre* chest = Open();
  EXPECT_EQ(chest->Mode, 0);
  Type("500");
  EXPECT_EQ(chest->Montant, 120);
  Type("x");  // not a digit: nothing changes
  EXPECT_EQ(chest->Montant, 120);
  Press(K().KRETURN);
  EXPECT_EQ(Game.Joueur.Gold, 0);
  EXPECT_EQ(Game.Joueur.Banque, 150);
  EXPECT_EQ(chest->Montant, 0);
  Press(K().KRETURN);  // a transfer of 0 is still sent
  EXPECT_EQ(Disconnect(), (std::vector<std::string>{"138:Arthur,3,120", "138:Arthur,3,0"}));
}

TEST_F(ChestTest, TakingFiftySendsItNegated) {
  HaveGold(5, 80);
  Connect();
  TCoffre* chest = Open();
  Press(K().KRIGHT);
  EXPECT_EQ(chest->Mode, 1);
  ASSERT_NE(Cursor(), nullptr);
  EXPECT_EQ(Cursor()->X, 162);
  Type("50");
  EXPECT_EQ(chest->Montant, 50);
  Press(K().KSPACE);
  EXPECT_EQ(Game.Joueur.Gold, 55);
  EXPECT_EQ(Game.Joueur.Banque, 30);
  EXPECT_EQ(Disconnect(), (std::vector<std::string>{"132:Arthur,3,-50"}));
}

TEST_F(ChestTest, TheAmountIsClampedAgainAfterThePollSoNoBalanceGoesNegative) {
  Game.Joueur.Gold = 120;
  TCoffre* chest = Open();
  Type("100");
  WindowHooks.PollServer = [] { Game.Joueur.Gold = 30; };  // spent meanwhile
  Press(K().KRETURN);
  EXPECT_EQ(Game.Joueur.Gold, 0);
  EXPECT_EQ(Game.Joueur.Banque, 30);
  Press(K().KRIGHT);
  Type("90");
  EXPECT_EQ(chest->Montant, 30);
  WindowHooks.PollServer = [] { Game.Joueur.Banque = -4; };
  Press(K().KRETURN);
  EXPECT_EQ(Game.Joueur.Banque, -4);
  EXPECT_EQ(Game.Joueur.Gold, 0);
  EXPECT_EQ(sent, (std::vector<std::string>{"138:Arthur,3,30", "132:Arthur,3,0"}));
}

// Gold and the chest's gold are 64-bit, the amount field of "138:" and
// "132:" is 32-bit: a typed amount stops at 2147483647 whatever lies there.
TEST_F(ChestTest, ATypedAmountStopsAtTheLargest32BitNumber) {
  constexpr std::int64_t kMax = 2147483647;
  Game.Joueur.Gold = 5000000000LL;
  Game.Joueur.Banque = 4000000000LL;
  TCoffre* chest = Open();
  Type("3000000000");
  EXPECT_EQ(chest->Montant, kMax);
  Type("9");
  EXPECT_EQ(chest->Montant, kMax);
  Press(K().KRETURN);
  EXPECT_EQ(Game.Joueur.Gold, 5000000000LL - kMax);
  EXPECT_EQ(Game.Joueur.Banque, 4000000000LL + kMax);

  Press(K().KRIGHT);
  ASSERT_EQ(chest->Mode, 1);
  Type("99999999999999999999");
  EXPECT_EQ(chest->Montant, kMax);
  Press(K().KSPACE);
  EXPECT_EQ(Game.Joueur.Gold, 5000000000LL);
  EXPECT_EQ(Game.Joueur.Banque, 4000000000LL);
  EXPECT_EQ(sent, (std::vector<std::string>{"138:Arthur,3,2147483647", "132:Arthur,3,-2147483647"}));
}

TEST_F(ChestTest, TypingActsOnlyOnTheGoldLines) {
  Game.Joueur.Gold = 1000;
  TCoffre* chest = Open();
  Press(K().KDOWN);
  EXPECT_EQ(chest->Mode, 2);
  Type("12");
  EXPECT_EQ(chest->Montant, 0);
  Game.CoffreOpen = false;
  ChestAmountKey(Key('5', '5'));  // no crash without an open chest
}

TEST_F(ChestTest, ItemsMoveBothWaysIntoTheFirstEmptySlot) {
  Carry(0, kPotion);
  Carry(1, kSword);
  Game.Joueur.Coffre[0] = kEther;
  Connect();
  TCoffre* chest = Open();
  Press(K().KDOWN);
  ASSERT_EQ(chest->Mode, 2);
  Press(K().KRIGHT);
  Press(K().KRETURN);  // slot 1: the sword
  EXPECT_EQ(At(1), 0);
  EXPECT_EQ(InChest(1), kSword);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "events"), calls.end());
  Press(K().KRETURN);  // an empty slot: only the sound
  Press(K().KRIGHT);
  ASSERT_EQ(chest->Mode, 3);
  ASSERT_NE(Cursor(), nullptr);
  EXPECT_EQ(Cursor()->X, 162);
  EXPECT_EQ(Cursor()->Y, 39);
  Press(K().KRETURN);  // chest slot 0: the ether
  EXPECT_EQ(InChest(0), 0);
  EXPECT_EQ(At(1), kEther);
  EXPECT_EQ(Disconnect(), (std::vector<std::string>{"212:Arthur,3,0,1", "210:Arthur,3,1,0"}));
}

TEST_F(ChestTest, AFullSideRefusesItemsSilently) {
  for (int i = 0; i < kChestSlots; ++i) Stock(i, kEther);
  Game.Joueur.Inventaire[0] = kPotion;
  TCoffre* chest = Open();
  chest->Mode = 2;
  Cursor()->Kill();
  chest->ChoixMode(2);
  Frames(12);
  Press(K().KRETURN);
  EXPECT_EQ(At(0), kPotion);
  for (int i = 0; i < 100; ++i) Game.Joueur.Inventaire[static_cast<std::size_t>(i)] = kShield;
  Press(K().KRIGHT);
  Press(K().KRIGHT);
  ASSERT_EQ(chest->Mode, 3);
  Press(K().KRETURN);
  EXPECT_EQ(InChest(0), kEther);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(TakeSounds().back(), "Sound\\Item1.wav@1");
}

TEST_F(ChestTest, GridsScrollToTheirLastRowsAndTheTopLeadsToTheGoldLines) {
  TCoffre* chest = Open();
  Press(K().KDOWN);
  Hold({K().KDOWN});
  Frames(10 * 60);
  Release();
  EXPECT_EQ(chest->PremiereLigneInv, 36);  // rows 12 and 13 show slots 96 to 99
  EXPECT_EQ(Cursor()->Ligne, 13);
  EXPECT_TRUE(Windows.FlecheHaut);
  EXPECT_FALSE(Windows.FlecheBas);
  ASSERT_TRUE(Windows.FlecheHaut);
  EXPECT_EQ(Windows.FlecheHaut->X, 148);

  Frames(12);
  Press(K().KRIGHT);
  Press(K().KRIGHT);
  ASSERT_EQ(chest->Mode, 3);
  Hold({K().KDOWN});
  Frames(10 * 30);
  Release();
  EXPECT_EQ(chest->PremiereLigneCoffre, 11);  // rows 12 and 13 show slots 46 to 49
  ASSERT_TRUE(Windows.FlecheHaut);
  EXPECT_EQ(Windows.FlecheHaut->X, 305);
  EXPECT_FALSE(Windows.FlecheBas);

  chest->PremiereLigneCoffre = 0;
  Cursor()->Ligne = 0;
  Frames(12);
  Press(K().KUP);
  EXPECT_EQ(chest->Mode, 1);
  Press(K().KDOWN);
  EXPECT_EQ(chest->Mode, 3);
  Press(K().KLEFT);
  EXPECT_EQ(chest->Mode, 2);
  Press(K().KUP);  // the inventory grid is still scrolled: up scrolls it first
  EXPECT_EQ(chest->PremiereLigneInv, 35);
  chest->PremiereLigneInv = 0;
  Press(K().KUP);
  EXPECT_EQ(chest->Mode, 0);
  EXPECT_EQ(All<TCurseur>().size(), 1u);
}

// A mode change leaves the old controller's counter where its frame ends:
// a gold line sets -1 and still counts (0), a grid sets 0 and counts (1).
// The counter is the one the mode's next cursor starts from.
TEST_F(ChestTest, AModeChangeLeavesTheCounterOneAboveWhatItSetAsTable) {
  struct Case {
    const char* what;
    int mode, column, key, modeAfter;
    std::int32_t* counter;
    std::int32_t after;
  };
  const ClientSettings& k = K();
  const std::vector<Case> cases{
      {"own gold, Right", 0, 0, k.KRIGHT, 1, &Windows.CompteurOrJoueur, 0},
      {"own gold, Down", 0, 0, k.KDOWN, 2, &Windows.CompteurOrJoueur, 0},
      {"chest gold, Left", 1, 0, k.KLEFT, 0, &Windows.CompteurCoffreOr, 0},
      {"chest gold, Down", 1, 0, k.KDOWN, 3, &Windows.CompteurCoffreOr, 0},
      {"inventory grid, Right on column 1", 2, 1, k.KRIGHT, 3, &Windows.CompteurCoffreInventaire, 1},
      {"inventory grid, Up on the top row", 2, 1, k.KUP, 0, &Windows.CompteurCoffreInventaire, 1},
      {"chest grid, Left on column 0", 3, 0, k.KLEFT, 2, &Windows.CompteurCoffreGrille, 1},
      {"chest grid, Up on the top row", 3, 0, k.KUP, 1, &Windows.CompteurCoffreGrille, 1},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    TCoffre* chest = Open();
    if (t.mode != 0) {
      Cursor()->Kill();
      chest->ChoixMode(t.mode);
      Frames(12);
    }
    Cursor()->Colonne = t.column;
    Hold({t.key});
    Frame();
    Release();
    EXPECT_EQ(chest->Mode, t.modeAfter);
    EXPECT_EQ(*t.counter, t.after);
    EXPECT_EQ(All<TCurseur>().size(), 1u);
    const int channel = t.mode < 2 ? 1 : t.column;
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Sound\\Cursor1.wav@" + std::to_string(channel)}));
    Game.CoffreOpen = false;
    Frames(2);
  }

  // Back in the inventory grid, its new cursor starts from that 1: a key
  // held acts in the grid's tenth frame.
  TCoffre* chest = Open();
  Cursor()->Kill();
  chest->ChoixMode(2);
  Frames(12);
  Press(k.KUP);
  ASSERT_EQ(chest->Mode, 0);
  Hold({k.KDOWN});
  Frame();
  ASSERT_EQ(chest->Mode, 2);
  EXPECT_EQ(Windows.CompteurCoffreInventaire, 1);
  EXPECT_EQ(FramesUntil([&] { return Cursor()->Ligne == 1; }, 20), 10);
  Release();
}

TEST_F(ChestTest, TheScriptsHookMakesTheChestAndEscapeClosesIt) {
  InstallRoomLinks();
  TSprite* chest = ScriptHooks.NewCoffre("Coffre");
  ASSERT_NE(dynamic_cast<TCoffre*>(chest), nullptr);
  EXPECT_EQ(engine->Sprites.IndexOf(chest), -1);
  engine->AddSprite(chest);
  Game.CoffreOpen = true;
  Frames(3);
  ProgramHooks.ChestAmountKey(Key('7', '7'));
  EXPECT_EQ(static_cast<TCoffre*>(chest)->Montant, 0);  // no gold: nothing to move
  Hold({K().KESCAPE});
  Frames(2);
  Release();
  Frames(2);
  EXPECT_FALSE(Game.CoffreOpen);
  EXPECT_FALSE(Windows.CoffreMenu);
  EXPECT_TRUE(All<TCurseur>().empty());
  ScriptHooks = ScriptServices{};
}

}  // namespace
}  // namespace qm
