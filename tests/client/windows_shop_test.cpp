// The shop window: its definition, the menu, the buy list with quantities
// and purchases, the sell list with sales, and its close, with the
// purchases and sales sent to the test server over a loopback link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/room_links.h"
#include "client/script/script_state.h"
#include "client/windows/shop.h"
#include "tests/client/shop_chest_fixture.h"

namespace qm {
namespace {

using namespace test;

class ShopTest : public ShopChestTest {
 protected:
  // A shop as the script opens it, its menu cursor ready.
  TMagasin* Open(const std::string& definition = "Marchand','Potion','Ether','Epee'") {
    auto* shop = new TMagasin(definition);
    engine->AddSprite(shop);
    Game.MagasinOpen = true;
    Frames(12);
    TakeSounds();
    return shop;
  }
  // The menu's row chosen: 0 buy, 1 sell, 2 leave.
  void Choose(int row) {
    for (int i = 0; i < row; ++i) Press(K().KDOWN);
    Press(K().KRETURN);
  }
  TCurseur* ListCursor() const {
    for (TCurseur* c : All<TCurseur>())
      if (c->W == 316) return c;
    return nullptr;
  }
};

TEST(ShopDefinitionTest, TitleThenQuotedNamesAtMostAHundred) {
  struct Case {
    std::string text, title;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases{
      {"Marchand','Potion','Ether'", "Marchand", {"Potion", "Ether"}},
      {"Forge','Epee'", "Forge", {"Epee"}},
      {"Sans titre", "", {}},  // no separator: no title, no goods
      {"','Potion'", "", {"Potion"}},
      {"T','", "T", {""}},
  };
  for (const Case& c : cases) {
    const ShopDefinition d = ParseShopDefinition(c.text);
    EXPECT_EQ(d.Title, c.title) << c.text;
    EXPECT_EQ(d.Names, c.names) << c.text;
  }
  std::string many = "Bazar'";
  for (int i = 0; i < 150; ++i) many += ",'n" + std::to_string(i) + "'";
  const ShopDefinition d = ParseShopDefinition(many);
  ASSERT_EQ(d.Names.size(), 100u);
  EXPECT_EQ(d.Names.back(), "n99");
}

TEST_F(ShopTest, TheBuyListNamesKnownGoodsInTheirRowsAndKeepsAtMostAHundred) {
  TMagasin* shop = Open("Marchand','Potion','Licorne','Ether'");
  Choose(0);
  EXPECT_EQ(shop->Mode, 1);
  EXPECT_EQ(shop->Objets[0], kPotion);
  EXPECT_EQ(shop->Objets[1], 0);  // an unknown name leaves its row empty
  EXPECT_EQ(shop->Objets[2], kEther);
  EXPECT_EQ(shop->PlacesLibres, 100);

  std::string many = "Bazar'";
  for (int i = 0; i < 120; ++i) many += ",'Potion'";
  auto* big = new TMagasin(many);
  big->Mode = 1;
  big->Prepare();
  EXPECT_EQ(big->Objets[99], kPotion);
  EXPECT_EQ(big->Objets[100], 0);
  big->Release();
}

TEST_F(ShopTest, TheMenuCursorSitsUnderTheBoxAndLeavingClosesTheShop) {
  Open();
  TCurseur* c = One<TCurseur>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Z, 431);
  EXPECT_EQ(c->X, 160 - (c->W + 4) / 2 + 2);
  EXPECT_EQ(c->Y, 176);
  Press(K().KDOWN);
  EXPECT_EQ(c->Y, 189);
  EXPECT_EQ(TakeSounds().front(), "Sound\\Cursor1.wav@1");
  Press(K().KDOWN);
  Press(K().KRETURN);
  EXPECT_FALSE(Game.MagasinOpen);
  Frames(2);
  EXPECT_FALSE(Windows.MagasinMenu);
  EXPECT_TRUE(All<TCurseur>().empty());
}

TEST_F(ShopTest, QuantitiesWrapBetweenZeroAndTheFreeSlots) {
  FillInventory(kEther);
  for (int i : {3, 40, 77}) Carry(i, 0);
  TMagasin* shop = Open();
  Choose(0);
  EXPECT_EQ(shop->PlacesLibres, 3);
  Press(K().KLEFT);  // minus on 0 jumps to the free slots
  EXPECT_EQ(shop->Quantites[0], 3);
  Press(SDLK_KP_PLUS);  // plus on the free slots returns to 0
  EXPECT_EQ(shop->Quantites[0], 0);
  Press(K().KRIGHT);
  Press(K().KRIGHT);
  EXPECT_EQ(shop->Quantites[0], 2);
  Press(SDLK_KP_MINUS);
  EXPECT_EQ(shop->Quantites[0], 1);
  EXPECT_EQ(TakeSounds().back(), "Sound\\Cursor1.wav@0");
}

TEST_F(ShopTest, BuyingThreeAtFifteenCostsFortyFiveAndTakesTheFirstEmptySlots) {
  Carry(0, kEther);
  Carry(2, kShield);
  HaveGold(100);
  Connect();
  TMagasin* shop = Open();
  Choose(0);
  for (int i = 0; i < 3; ++i) Press(K().KRIGHT);
  Press(K().KRETURN);
  EXPECT_EQ(Game.Joueur.Gold, 55);
  EXPECT_EQ((std::vector<int>{At(0), At(1), At(2), At(3), At(4), At(5)}),
            (std::vector<int>{kEther, kPotion, kShield, kPotion, kPotion, 0}));
  EXPECT_EQ(shop->PlacesLibres, 95);
  EXPECT_EQ(shop->Quantites[0], 3);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "stats"), calls.end());
  EXPECT_EQ(Disconnect(), (std::vector<std::string>{"216:Arthur,3,0,3"}));
}

TEST_F(ShopTest, PurchasesThatCannotBePaidOrDoNotFitSendNothing) {
  HaveGold(40);
  Connect();
  TMagasin* shop = Open();
  Choose(0);
  shop->Quantites[0] = 3;  // 45 gold
  EXPECT_EQ(AchatMagasin(*shop, 0), "Vous n'etes pas suffisament riche...");
  EXPECT_EQ(Game.Joueur.Gold, 40);
  EXPECT_EQ(At(0), 0);

  shop->Quantites[1] = 0;  // a quantity of 0 buys nothing and says nothing
  EXPECT_EQ(AchatMagasin(*shop, 1), "");

  // The price times the quantity goes past 32 bits: 6,000,000,000 is too dear.
  HaveGold(5000000000LL);
  shop->Quantites[2] = 3;
  EXPECT_EQ(AchatMagasin(*shop, 2), "Vous n'etes pas suffisament riche...");
  EXPECT_EQ(Game.Joueur.Gold, 5000000000LL);

  // The player data read before paying shows the inventory filled meanwhile.
  for (int i = 0; i < 99; ++i) world->Player.Inventaire[static_cast<std::size_t>(i)] = kEther;
  shop->Quantites[0] = 2;
  EXPECT_EQ(AchatMagasin(*shop, 0), "Votre inventaire est plein!");
  EXPECT_EQ(At(99), 0);
  EXPECT_EQ(shop->PlacesLibres, 1);

  // A full inventory is refused before anything is asked of the server.
  for (int i = 0; i < 100; ++i) Game.Joueur.Inventaire[static_cast<std::size_t>(i)] = kEther;
  const auto before = server->Received().size();
  EXPECT_EQ(AchatMagasin(*shop, 0), "Votre inventaire est plein!");
  EXPECT_EQ(server->Received().size(), before);
  EXPECT_EQ(Disconnect(), std::vector<std::string>{});
}

TEST_F(ShopTest, ABigPurchaseIsPaidInSixtyFourBits) {
  HaveGold(7000000000LL);
  Connect();
  TMagasin* shop = Open();
  Choose(0);
  shop->Quantites[2] = 3;
  EXPECT_EQ(AchatMagasin(*shop, 2), "Bon achat!");
  EXPECT_EQ(Game.Joueur.Gold, 1000000000LL);
  EXPECT_EQ(Disconnect(), (std::vector<std::string>{"216:Arthur,3,2,3"}));
}

TEST_F(ShopTest, SellingPaysATenthTruncatedAndEmptiesTheSlot) {
  Carry(0, kPotion);
  Carry(1, kEther);
  HaveGold(10);
  Connect();
  TMagasin* shop = Open();
  Choose(1);
  EXPECT_EQ(shop->Mode, 2);
  EXPECT_EQ(shop->Objets[0], kPotion);
  Press(K().KRETURN);
  EXPECT_EQ(Game.Joueur.Gold, 11);  // Trunc(1.5)
  EXPECT_EQ(At(0), 0);
  EXPECT_EQ(VenteMagasin(*shop, 1), "Voila votre argent!");
  EXPECT_EQ(Game.Joueur.Gold, 11);  // Trunc(0.9)
  EXPECT_EQ(VenteMagasin(*shop, 1), "");  // nothing left there: no sale, no word
  EXPECT_EQ(Disconnect(), (std::vector<std::string>{"192:Arthur,3,0", "192:Arthur,3,1"}));
}

TEST_F(ShopTest, ASaleCreditsWhatTheSlotHoldsAfterThePoll) {
  Game.Joueur.Inventaire[4] = kEther;
  Game.Joueur.Gold = 0;
  TMagasin* shop = Open();
  Choose(1);
  // The server's messages let in before the sale put a shield there.
  WindowHooks.PollServer = [] { Game.Joueur.Inventaire[4] = kShield; };
  EXPECT_EQ(VenteMagasin(*shop, 4), "Voila votre argent!");
  EXPECT_EQ(Game.Joueur.Gold, 10);
  WindowHooks.PollServer = [] { Game.Joueur.Inventaire[5] = 0; };
  Game.Joueur.Inventaire[5] = kShield;
  EXPECT_EQ(VenteMagasin(*shop, 5), "");
  EXPECT_EQ(sent, (std::vector<std::string>{"192:Arthur,3,4"}));
}

TEST_F(ShopTest, InformationTexts) {
  EXPECT_EQ(BuyInformation(kPotion, 0), "Je vous vends cet objet pour 15 Pi\xE8" "ces d'or!");
  EXPECT_EQ(BuyInformation(kPotion, 1), "Je vous vends cet objet pour 15 Pi\xE8" "ces d'or!");
  EXPECT_EQ(BuyInformation(kPotion, 2), "Je vous vends ces objets pour 30 Piece d'or!");
  EXPECT_EQ(BuyInformation(kSword, 100), "Je vous vends ces objets pour 200000000000 Piece d'or!");
  EXPECT_EQ(SellInformation(kPotion), "Je vous ach\xE8" "te cet objet pour 1 Pi\xE8" "ces d'or!");
  EXPECT_EQ(SalePrice(9), 0);
  EXPECT_EQ(SalePrice(30), 3);
}

TEST_F(ShopTest, TheListsScrollToEntry87AndANewShopStartsAtTheTop) {
  Open();
  Choose(0);
  TCurseur* c = ListCursor();
  ASSERT_NE(c, nullptr);
  Hold({K().KDOWN});
  Frames(10 * 110);
  Release();
  EXPECT_EQ(c->Ligne, 12);
  EXPECT_EQ(Windows.PremiereLigneAchat, 87);
  EXPECT_TRUE(Windows.FlecheHaut);
  EXPECT_FALSE(Windows.FlecheBas);
  EXPECT_EQ(c->X, 2);
  EXPECT_EQ(c->Y, 12 * 13 + 3);

  Hold({K().KESCAPE});
  Frames(2);
  Release();
  EXPECT_FALSE(Game.MagasinOpen);
  EXPECT_FALSE(Windows.FlecheHaut);
  Frames(2);
  Open();
  Choose(0);
  EXPECT_EQ(Windows.PremiereLigneAchat, 0);
  ASSERT_TRUE(Windows.FlecheBas);
  EXPECT_EQ(Windows.FlecheBas->Y, 170);
}

// Up on the top row and Down on the bottom row are moves even when the list
// cannot scroll further: the sound, the counter back to 0 and the list drawn
// again (with new arrows), as in the other lists.
TEST_F(ShopTest, TheEndRowsOfAListMoveAlsoWhenItCannotScroll) {
  struct Case {
    const char* name;
    int menuRow;  // 0 buy, 1 sell
    int row, first;
    bool up;
  };
  for (const Case& t : {Case{"buy, top", 0, 0, 0, true}, Case{"buy, bottom", 0, 12, 87, false},
                        Case{"sell, top", 1, 0, 0, true}, Case{"sell, bottom", 1, 12, 87, false}}) {
    SCOPED_TRACE(t.name);
    TMagasin* shop = Open();
    Choose(t.menuRow);
    TCurseur* c = ListCursor();
    ASSERT_NE(c, nullptr);
    std::int32_t& first = t.menuRow == 0 ? Windows.PremiereLigneAchat : Windows.PremiereLigneVente;
    const std::int32_t& n = t.menuRow == 0 ? Windows.CompteurAchat : Windows.CompteurVente;
    c->Ligne = t.row;
    first = t.first;
    shop->DessineListe(first);
    Frames(12);
    TakeSounds();
    const SpriteRef<TFleche> arrow = t.up ? Windows.FlecheBas : Windows.FlecheHaut;
    ASSERT_TRUE(arrow);

    Hold({t.up ? K().KUP : K().KDOWN});
    Frame();
    Release();
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Sound\\Cursor1.wav@1"}));
    EXPECT_EQ(n, 1);  // 0 after the move, then counted up at the frame's end
    EXPECT_TRUE(!arrow || arrow->IsDead);
    EXPECT_TRUE(t.up ? Windows.FlecheBas : Windows.FlecheHaut);
    EXPECT_EQ(c->Ligne, t.row);
    EXPECT_EQ(first, t.first);

    Game.MagasinOpen = false;
    Frames(3);
    ASSERT_TRUE(All<TCurseur>().empty());
  }
}

TEST_F(ShopTest, TheScriptsHookMakesTheShopAndItsCloseEndsTheWait) {
  InstallRoomLinks();
  TSprite* shop = ScriptHooks.NewMagasin("Marchand','Potion'");
  ASSERT_NE(dynamic_cast<TMagasin*>(shop), nullptr);
  EXPECT_EQ(engine->Sprites.IndexOf(shop), -1);
  engine->AddSprite(shop);
  Game.MagasinOpen = true;
  Frames(3);
  Game.MagasinOpen = false;  // the dispatcher closes it
  Frames(3);
  EXPECT_FALSE(Windows.MagasinMenu);
  EXPECT_TRUE(All<TCurseur>().empty());
  ScriptHooks = ScriptServices{};
}

}  // namespace
}  // namespace qm
