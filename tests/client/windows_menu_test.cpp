// The in-game menu's slide, keys and locks, and the trade partner's choice
// with the target cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/graphics/character_sprites.h"
#include "client/windows/game_menu.h"
#include "client/windows/message_log.h"
#include "client/windows/target_cursor.h"
#include "tests/client/window_harness.h"

namespace qm {
namespace {

using test::WindowTest;

class MenuTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Game.PlayerName = "Arthur";
    Game.MsgPrefix = "Arthur,3,";
    Game.Joueur.CaseX = 20;
    Game.Joueur.CaseY = 20;
    World.ZoneType = 1;
  }
  TMenu* Menu() const { return dynamic_cast<TMenu*>(Windows.MenuWindow.get()); }
  TCurseur* MenuCursor() const { return One<TCurseur>(); }

  // The menu opened and left to rest, the counter ready, the cursor on `row`.
  TCurseur* MenuOn(int row) {
    OpenMenu();
    Frames(41);
    TCurseur* c = MenuCursor();
    c->Ligne = row;
    TakeSounds();
    return c;
  }
  // Confirms the entry under the cursor (Return for one frame).
  void ConfirmEntry(int key) {
    Hold({key});
    Frame();
    Release();
  }

  TMChar* AddPlayer(const std::string& name, int x, int y) {
    auto* c = new TMChar(name, "", "", "", "", "", "", 0, 0, 24, 32, x, y, 0, 0, 2, 0, 0, 10, kSpriteOtherPlayer, 0,
                         1, false);
    engine->AddSprite(c);
    return c;
  }
  std::vector<std::string> History() const { return Windows.ChatHistory; }
};

// At zoom two the menu starts at Y 480 and frame f puts it at 480 - 8f, so frame 41 reaches 152;
// the ten extra frames show it then rests there. The cursor sits one Z above the menu, at X 6 and
// 6 pixels below the menu's top.
TEST_F(MenuTest, SlidesUpEightPixelsAFrameAtZoomTwoAndTheCursorFollows) {
  UseZoom(2);
  OpenMenu();
  TMenu* menu = Menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(Game.MenuOpen);
  EXPECT_EQ(menu->Y, 480);
  EXPECT_EQ(menu->Z, 860);
  EXPECT_EQ(menu->W, 120);
  EXPECT_EQ(menu->H, 138);
  TCurseur* c = MenuCursor();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Z, 861);
  EXPECT_EQ(c->W, 110);
  for (int f = 1; f <= 41; ++f) {
    Frame();
    ASSERT_EQ(menu->Y, 480 - 8 * f) << f;
    ASSERT_EQ(c->Y, menu->Y + 6) << f;
    ASSERT_EQ(c->X, 6);
  }
  Frames(10);
  EXPECT_EQ(menu->Y, 152);
}

// Up on row 0 neither moves the cursor nor plays a sound. The Down timing below starts from
// CompteurMenu 0: the first step comes at frame 13, then one every 12 frames. After row 4 the
// remaining frames up to 80 add no step and no fifth sound. The number after '@' in each sound
// name rises with each cursor sound.
TEST_F(MenuTest, DownRepeatsEveryTwelveFramesAndStopsSilentlyAtTheEnds) {
  OpenMenu();
  TCurseur* c = MenuCursor();
  Hold({K().KUP});
  Frames(20);
  EXPECT_EQ(c->Ligne, 0);
  EXPECT_TRUE(TakeSounds().empty());

  // The counter is reset so that the Down timing does not depend on the twenty Up frames before
  // it.
  Windows.CompteurMenu = 0;
  Hold({K().KDOWN});
  std::vector<int> moves;
  for (int f = 1; f <= 80; ++f) {
    const int before = c->Ligne;
    Frame();
    if (c->Ligne != before) moves.push_back(f);
  }
  EXPECT_EQ(moves, (std::vector<int>{13, 25, 37, 49}));
  EXPECT_EQ(c->Ligne, 4);
  EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Sound\\Cursor1.wav@1", "Sound\\Cursor1.wav@2",
                                                    "Sound\\Cursor1.wav@3", "Sound\\Cursor1.wav@4"}));
}

// With Return held, the first confirm acts at once and each later one comes 13 frames after it,
// giving frames 1, 14 and 27 in a 30-frame window.
TEST_F(MenuTest, AConfirmActsAgainOnlyThirteenFramesLater) {
  TCurseur* c = MenuOn(1);  // "Magie": nothing opens without the spell list
  Hold({K().KRETURN});
  std::vector<int> confirms;
  for (int f = 1; f <= 30; ++f) {
    Frame();
    for (const std::string& s : TakeSounds())
      if (s == "Sound\\Item1.wav@1") confirms.push_back(f);
  }
  EXPECT_EQ(confirms, (std::vector<int>{1, 14, 27}));
  EXPECT_EQ(c->Ligne, 1);
}

// While PlayerDead is set, rows 0 to 3 only play the confirm sound, open nothing and leave the
// menu open. Row 4 still sets Quitter, confirmed here with Space rather than Return.
TEST_F(MenuTest, LockedEntriesGiveOnlyTheConfirmSoundButQuitterEndsTheClient) {
  Game.PlayerDead = true;
  for (int row : {0, 1, 2, 3}) {
    SCOPED_TRACE(row);
    MenuOn(row);
    ConfirmEntry(K().KRETURN);
    EXPECT_EQ(TakeSounds(), (std::vector<std::string>{"Sound\\Item1.wav@1"}));
    EXPECT_FALSE(Game.InvOrMagicOpen);
    EXPECT_FALSE(Game.SelectionActive);
    EXPECT_TRUE(Game.MenuOpen);
    EXPECT_FALSE(Game.Quitter);
    // Clearing MenuOpen closes the menu, as the close test shows. The two frames let the killed
    // sprites be released before MenuOn opens a fresh menu for the next row.
    Game.MenuOpen = false;
    Frames(2);
  }
  MenuOn(4);
  ConfirmEntry(K().KSPACE);
  EXPECT_TRUE(Game.Quitter);
}

// While InvOrMagicOpen is set, Down held for 30 frames neither moves the cursor nor advances the
// counter from -1. Once the flag is cleared, the first step comes at frame 14. That is one frame
// later than the frame 13 seen from a counter of 0.
TEST_F(MenuTest, WhileAWindowOfTheMenuIsOpenItsCursorIgnoresKeys) {
  TCurseur* c = MenuOn(0);
  Game.InvOrMagicOpen = true;
  Windows.CompteurMenu = -1;
  Hold({K().KDOWN});
  Frames(30);
  EXPECT_EQ(c->Ligne, 0);
  EXPECT_EQ(Windows.CompteurMenu, -1);
  Game.InvOrMagicOpen = false;
  int f = 0;
  while (c->Ligne == 0 && f < 40) {
    Frame();
    ++f;
  }
  EXPECT_EQ(f, 14);
}

// In the frame after MenuOpen is cleared, both sprites are marked IsDead. They are released in the
// frame after that, which turns both SpriteRefs false and leaves CompteurMenu at -1.
TEST_F(MenuTest, ClearingMenuOpenClosesTheMenuAndItsCursor) {
  OpenMenu();
  SpriteRef<TSprite> menu = Windows.MenuWindow;
  SpriteRef<TSprite> cursor = MenuCursor();
  Frames(5);
  Game.MenuOpen = false;
  Frame();  // both killed during the move
  EXPECT_TRUE(menu->IsDead);
  EXPECT_TRUE(cursor->IsDead);
  Frame();
  EXPECT_FALSE(menu);
  EXPECT_FALSE(cursor);
  EXPECT_EQ(Windows.CompteurMenu, -1);
}

// The player stands on tile 20,20. Bob at 22,21 is nearer than Zoe at 28,23, and the cursor opens
// on Bob.
TEST_F(MenuTest, TradeChoiceStepsToTheNextPlayerAndSpaceSendsTheRequest) {
  TMChar* bob = AddPlayer("Bob", 22, 21);
  TMChar* zoe = AddPlayer("Zoe", 28, 23);
  MenuOn(3);
  ConfirmEntry(K().KRETURN);
  EXPECT_FALSE(Game.MenuOpen);
  EXPECT_TRUE(Game.SelectionActive);
  EXPECT_EQ(Game.SortChoisi, -1);
  TSelectMChar* t = One<TSelectMChar>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Cible.get(), bob);
  EXPECT_EQ(t->Z, 390);
  EXPECT_EQ(History().back(), "Choisissez le joueur pour \xE9" "changer des objets");

  // Return does nothing here; Right steps to Zoe.
  Hold({K().KRETURN});
  // Return held for 15 frames neither ends the choice nor sends anything; only Right and Space act
  // here.
  Frames(15);
  EXPECT_TRUE(Game.SelectionActive);
  EXPECT_TRUE(sent.empty());
  Hold({K().KRIGHT});
  Frame();
  Release();
  EXPECT_EQ(t->Cible.get(), zoe);
  EXPECT_EQ(t->X, zoe->X);
  EXPECT_EQ(t->Y, zoe->Y);

  Frames(10);
  Hold({K().KSPACE});
  Frame();
  Release();
  // The request is "10:" followed by MsgPrefix and the chosen player's name.
  EXPECT_EQ(sent, (std::vector<std::string>{"10:Arthur,3,Zoe"}));
  EXPECT_EQ(History().back(), "Demande \xE0 Zoe d'\xE9" "changer des objets...");
  EXPECT_EQ(Game.DernierEchange, "Zoe");
  EXPECT_FALSE(Game.SelectionActive);
  SpriteRef<TSprite> ref = t;
  // The cursor is released one frame after Space, and that frame makes a single wait100 call.
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"wait100"}));
  EXPECT_FALSE(ref);

  // The next choice starts on Zoe again.
  MenuOn(3);
  ConfirmEntry(K().KRETURN);
  t = One<TSelectMChar>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Cible.get(), zoe);
  EXPECT_EQ(Game.DernierEchange, "");
}

// In zones 2 and 4 a player is present, but the only notice is the refusal and no cursor is made.
// In zone 0 with no other player, the prompt notice is followed at once by the "no player" notice.
TEST_F(MenuTest, TradeRefusalsAsTable) {
  struct Case {
    int zone;
    bool otherPlayer;
    std::vector<std::string> notices;
  };
  for (const Case& k : std::vector<Case>{
           {2, true, {"Impossible d'\xE9" "changer en zone pvp"}},
           {4, true, {"Impossible d'\xE9" "changer en zone pvp"}},
           {0, false,
            {"Choisissez le joueur pour \xE9" "changer des objets", "Pas de joueur disponible pour \xE9" "changer des objets"}},
       }) {
    SCOPED_TRACE(k.zone);
    Windows.ChatHistory.clear();
    World.ZoneType = k.zone;
    TMChar* other = k.otherPlayer ? AddPlayer("Bob", 22, 20) : nullptr;
    MenuOn(3);
    ConfirmEntry(K().KRETURN);
    EXPECT_EQ(History(), k.notices);
    EXPECT_FALSE(Game.SelectionActive);
    EXPECT_TRUE(sent.empty());
    Frames(2);
    EXPECT_TRUE(All<TSelectMChar>().empty());
    Game.MenuOpen = false;
    // Bob is killed after each case so that the next case starts without him.
    if (other) other->Kill();
    Frames(2);
  }
}

// The target cursor is built directly, without the menu, and starts on Bob, the nearer player.
// Marking Bob Fantome makes the next frame move the cursor to Zoe.
TEST_F(MenuTest, AGhostOrReleasedTargetIsDroppedAndTheNearestTakenAgain) {
  TMChar* bob = AddPlayer("Bob", 22, 21);
  TMChar* zoe = AddPlayer("Zoe", 28, 23);
  auto* t = AddToEngine(new TSelectMChar(CibleEchange, kSpriteOtherPlayer));
  EXPECT_EQ(t->Cible.get(), bob);
  const int x = t->X;
  bob->Fantome = true;
  Frame();
  EXPECT_EQ(t->Cible.get(), zoe);
  EXPECT_NE(t->X, x);

  // Zoe released at this move: the step finds no one and ends the choice.
  SpriteRef<TSelectMChar> ref = t;
  // Killing Zoe leaves no candidate. In the next frame Cible becomes null, the choice ends with
  // the notice, and the cursor is released a frame later.
  zoe->Kill();
  Frame();
  EXPECT_EQ(t->Cible.get(), nullptr);
  EXPECT_FALSE(Game.SelectionActive);
  EXPECT_EQ(History().back(), "Pas de joueur disponible pour \xE9" "changer des objets");
  Frame();
  EXPECT_FALSE(ref);
}

// Escape ends the choice and releases the cursor in the same frame, whereas Space releases it one
// frame later. Both make a single wait100 call.
TEST_F(MenuTest, EscapeClosesTheTargetCursorAfterAPause) {
  AddPlayer("Bob", 22, 21);
  SpriteRef<TSprite> t = AddToEngine(new TSelectMChar(CibleEchange, kSpriteOtherPlayer));
  Frames(3);
  Hold({K().KESCAPE});
  Frame();
  EXPECT_FALSE(Game.SelectionActive);
  EXPECT_FALSE(t);
  EXPECT_EQ(calls, (std::vector<std::string>{"wait100"}));
}

}  // namespace
}  // namespace qm
