// The trade between two players: the request box, the trade window with its
// three lists, the gold typed on the keyboard, the server's trade messages
// through the dispatcher, and a whole trade with a scripted partner over a
// real connection.
#include <SDL_net.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "client/game/dispatcher.h"
#include "client/game/room_links.h"
#include "client/graphics/character_lookup.h"
#include "client/graphics/character_sprites.h"
#include "client/graphics/pixels.h"
#include "client/link/poll_step.h"
#include "client/state/trade_messages.h"
#include "client/windows/target_cursor.h"
#include "client/windows/trade_controllers.h"
#include "client/windows/trade_window.h"
#include "client/windows/yes_no_box.h"
#include "shared/transport.h"
#include "tests/client/window_harness.h"
#include "tests/server/link_scenarios.h"
#include "tests/server/test_server.h"
#include "tests/tools/key_events.h"

namespace qm {
namespace {

using test::Key;
using test::WindowTest;

// Object numbers as the inventory and trade messages carry them: they start at 1 and follow the
// order in which SetUp appends the three objects, so 0 is left for an empty slot, as a partner's
// "22:1,0,0" shows.
enum Object { kPotion = 1, kEpee, kBouclier };

// Each test starts with 5000 gold and six filled inventory rows, with room links installed and
// every service recorded, so a test checks only the text in sent and the names in calls.
class TradeTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (const char* name : {"Potion", "Epee", "Bouclier"}) {
      TObjet o;
      o.Nom = name;
      Game.Tables.ObjectList.push_back(o);
    }
    Game.PlayerName = "Arthur";
    Game.MsgPrefix = "Arthur,3,";
    Game.NameMap = "Arthur,3";
    Game.Joueur.Gold = 5000;
    Game.Joueur.Vie = 50;  // alive: an answer does not start the revival
    Game.Joueur.VieMax = 80;
    Game.Joueur.CaseX = 20;  // Mireille stands nearby, in reach of the target cursor
    Game.Joueur.CaseY = 20;
    World.ZoneType = 1;
    auto& inv = Game.Joueur.Inventaire;
    inv[0] = kEpee;
    inv[1] = kPotion;
    inv[2] = kBouclier;
    inv[3] = kPotion;
    inv[4] = kPotion;
    inv[5] = kPotion;
    InstallRoomLinks();
    RecordServices();
    // The recorders replace the ones RecordServices set. A finished trade, for example, must leave
    // exactly playerinfo, vie, mana, stats, events in calls, in that order.
    services.Send = [this](const std::string& text) { sent.push_back(text); };
    services.ReadPlayerInfo = [this] { calls.push_back("playerinfo"); };
    services.RefreshEvents = [this] { calls.push_back("events"); };
    services.RefreshHealthFlask = [this] { calls.push_back("vie"); };
    services.RefreshManaFlask = [this] { calls.push_back("mana"); };
    services.RefreshStatus = [this] { calls.push_back("stats"); };
    services.ShowServerMessage = [this](const std::string& text) { calls.push_back("show:" + text); };
  }

  // The character joins the engine as an other-player sprite, which is what FindCharByName looks
  // up. The tests take it away again with Kill followed by a Frame.
  TMChar* AddPlayer(const std::string& name) {
    auto* c = new TMChar(name, "", "", "", "", "", "", 0, 0, 24, 32, 22, 20, 0, 0, 2, 0, 0, 10, kSpriteOtherPlayer, 0,
                         1, false);
    engine->AddSprite(c);
    return c;
  }

  // The whole string becomes the receive buffer for one GereMsg call, so "18:X|18:X|" hands the
  // dispatcher two messages in a single pass.
  void Dispatch(const std::string& answer) {
    Game.RecvBuffer = answer;
    GereMsg(Game, World, state, engine.get(), services);
  }

  // A key held for one frame once the controllers' counters are ready.
  void Press(int key) {
    Frames(11);
    // The key is held for exactly one frame and then released, so the controller sees one press
    // rather than a held key.
    Hold({key});
    Frame();
    Release();
  }

  // The trade window with Mireille, opened by the server.
  TEchange* OpenWithMireille() {
    // The partner has to be on the map before the server's 18 arrives. An unknown name is answered
    // with 118 and no window opens, as the "18:Personne|" case shows.
    AddPlayer("Mireille");
    Dispatch("18:Mireille|");
    Frame();
    return EchangeMenu();
  }

  // One dispatcher state and one set of services are kept on the fixture, so they serve every
  // Dispatch call within a test.
  DispatcherState state;
  DispatchServices services;
};

TEST(TradeFormat, FormatMilliersGroupsDigitsByThreeAndCountsTheMinusSign) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},          {"7", "7"},           {"999", "999"},         {"1000", "1 000"},
      {"1234567", "1 234 567"}, {"-12", "-12"}, {"-123", "- 123"},     {"-1234", "-1 234"},
      {"-123456", "- 123 456"}, {"2147483647", "2 147 483 647"},
  };
  // Digits are grouped by three from the right, and a leading minus counts as a digit. So "-123",
  // four characters, becomes "- 123", while "-1234" becomes "-1 234" and "-12" stays as it is.
  for (const auto& c : cases) EXPECT_EQ(FormatMilliers(c.in), c.out) << c.in;
}

TEST_F(TradeTest, ARequestIsRefusedWhileThePlayerCannotTradeAndElseAsked) {
  struct Case {
    const char* name;
    bool GameState::*flag;
    bool present;
  };
  const Case cases[] = {
      {"chest", &GameState::CoffreOpen, true},   {"shop", &GameState::MagasinOpen, true},
      {"dialogue", &GameState::InDialogue, true}, {"prompt", &GameState::InputMode, true},
      {"yes/no", &GameState::YesNoOpen, true},    {"dead", &GameState::PlayerDead, true},
      {"blocked", &GameState::Bloque, true},      {"trade", &GameState::EchangeOpen, true},
      {"nobody", nullptr, false},
  };
  TMChar* bob = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One requester is added and then kept across all the flagged cases. For the "nobody" case it
    // is killed and a frame is run, so the name really is absent and the refusal comes from that
    // alone.
    if (c.present && !bob) bob = AddPlayer("Bob");
    if (!c.present && bob) {
      bob->Kill();
      Frame();
      bob = nullptr;
    }
    // The member pointer sets a single flag per case and clears it afterwards, so each 91 refusal
    // is caused by that flag and no other.
    if (c.flag) Game.*c.flag = true;
    sent.clear();
    Dispatch("13:Bob|");
    EXPECT_EQ(sent, (std::vector<std::string>{"91:Arthur,3,0"}));
    EXPECT_TRUE(All<TInvSuppr>().empty());
    if (c.flag) Game.*c.flag = false;
  }

  // Only the menu open: it closes and the question is asked.
  AddPlayer("Bob");
  // An open menu does not block a request: it is closed, and the yes/no box takes the requester's
  // name as its text.
  Game.MenuOpen = true;
  sent.clear();
  Dispatch("13:Bob|");
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(Game.MenuOpen);
  EXPECT_TRUE(Game.YesNoOpen);
  ASSERT_NE(One<TInvSuppr>(), nullptr);
  EXPECT_EQ(One<TInvSuppr>()->Texte, "Bob");
}

TEST_F(TradeTest, TheRequestBoxAnswersYesWithTheWindowAndNoOrDuringADialogueWithARefusal) {
  AddPlayer("Bob");
  Dispatch("13:Bob|");
  Press(K().KSPACE);
  EXPECT_EQ(sent, (std::vector<std::string>{"85:Arthur,3,1"}));
  EXPECT_FALSE(Game.YesNoOpen);
  ASSERT_NE(EchangeMenu(), nullptr);
  EXPECT_EQ(EchangeMenu()->Partenaire, "Bob");
  EXPECT_TRUE(Game.EchangeOpen);
  // Clearing the flag by hand is enough: after two frames the window has removed itself from the
  // engine.
  Game.EchangeOpen = false;
  Frames(2);
  EXPECT_EQ(EchangeMenu(), nullptr);

  for (bool dialogue : {false, true}) {
    SCOPED_TRACE(dialogue);
    sent.clear();
    Dispatch("13:Bob|");
    if (dialogue) {
      // A dialogue that starts while the box is showing turns even the default answer into the 86
      // refusal. In the other case, Right moves to the second answer first.
      Game.InDialogue = true;  // a script started meanwhile
      Press(K().KSPACE);
    } else {
      Press(K().KRIGHT);
      Press(K().KSPACE);
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"86:Arthur,3,0"}));
    EXPECT_EQ(EchangeMenu(), nullptr);
    EXPECT_FALSE(Game.YesNoOpen);
    Game.InDialogue = false;
    Frames(2);
  }
}

TEST_F(TradeTest, TheServersWindowOpensOnceAndIsRefusedWhileAScriptWaitsOrThePlayerCannot) {
  AddPlayer("Mireille");
  struct Case {
    const char* name;
    std::function<void()> set, clear;
  };
  const Case cases[] = {
      {"script wait", [] { World.ScriptWait = 2; }, [] { World.ScriptWait = 0; }},
      {"dialogue", [] { Game.InDialogue = true; }, [] { Game.InDialogue = false; }},
      {"prompt", [] { Game.InputMode = true; }, [] { Game.InputMode = false; }},
      {"dead", [] { Game.PlayerDead = true; }, [] { Game.PlayerDead = false; }},
      {"blocked", [] { Game.PlayerBlocked = true; }, [] { Game.PlayerBlocked = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    // The input line is set before each case, so the test can show that a refusal leaves a
    // script's prompt untouched.
    Game.InputLine = "mon nom";
    sent.clear();
    Dispatch("18:Mireille|");
    EXPECT_EQ(sent, (std::vector<std::string>{"118:Arthur,3"}));
    EXPECT_EQ(EchangeMenu(), nullptr);
    EXPECT_FALSE(Game.EchangeOpen);
    // The script's box or prompt stays as it was.
    EXPECT_EQ(Game.InputLine, "mon nom");
    // The blocking state set by the case must still hold after the refusal; the dispatcher only
    // answers 118 and clears nothing.
    EXPECT_TRUE(Game.InDialogue || Game.InputMode || World.ScriptWait || Game.PlayerDead || Game.PlayerBlocked);
    c.clear();
  }
  sent.clear();
  Dispatch("18:Personne|");
  EXPECT_EQ(sent, (std::vector<std::string>{"118:Arthur,3"}));

  // The menu and the yes/no box do not block an open: both are closed and the input line is
  // emptied. The second 18 in the same buffer finds the window already open, so it is refused and
  // only one window exists.
  Game.MenuOpen = Game.YesNoOpen = true;
  sent.clear();
  Dispatch("18:Mireille|18:Mireille|");
  EXPECT_EQ(sent, (std::vector<std::string>{"118:Arthur,3"}));  // the second finds the window open
  EXPECT_TRUE(Game.EchangeOpen);
  EXPECT_FALSE(Game.MenuOpen);
  EXPECT_FALSE(Game.YesNoOpen);
  EXPECT_EQ(Game.InputLine, "");
  EXPECT_EQ(All<TEchange>().size(), 1u);
}

TEST_F(TradeTest, OffersFromTheInventoryAreSentRefusedTwiceAndBeyondFiveAndTakenBack) {
  TEchange* e = OpenWithMireille();
  ASSERT_NE(e, nullptr);
  Press(K().KSPACE);  // row 0: the sword
  Press(K().KSPACE);  // again: already offered
  // The message carries the inventory row and then the object number: row 0 with object 2, the
  // sword. The second confirm on the same row sends nothing.
  EXPECT_EQ(sent, (std::vector<std::string>{"131:Arthur,3,0,2"}));
  for (int row = 1; row <= 5; ++row) {
    Press(K().KDOWN);
    Press(K().KSPACE);
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"131:Arthur,3,0,2", "131:Arthur,3,1,1", "131:Arthur,3,2,3",
                                           "131:Arthur,3,3,1", "131:Arthur,3,4,1"}));
  // Rows 0 to 4 fill the first five slots. The sixth slot stays -1 because row 5 was refused, so
  // the list holds at most five own offers.
  EXPECT_EQ(e->Offre, (std::array<std::int32_t, 6>{0, 1, 2, 3, 4, -1}));
  // An empty inventory row offers nothing.
  Press(K().KDOWN);
  sent.clear();
  Press(K().KSPACE);
  EXPECT_TRUE(sent.empty());

  // The own offer: down to slot 2, take it back; an empty slot sends nothing.
  Press(K().KRIGHT);
  Press(K().KDOWN);
  Press(K().KDOWN);
  Press(K().KSPACE);
  Press(K().KSPACE);
  EXPECT_EQ(sent, (std::vector<std::string>{"129:Arthur,3,2,0"}));
  EXPECT_EQ(e->Offre[2], -1);
}

TEST_F(TradeTest, TheInventoryListScrollsToPosition87AndNoFurther) {
  TEchange* e = OpenWithMireille();
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(Windows.FlecheHaut);
  EXPECT_TRUE(Windows.FlecheBas);
  // Each down is held for eleven frames so that it counts as one move. The 107 moves go past the
  // last offset on purpose, and the extra moves must leave the offset where it stopped.
  for (int i = 0; i < 17 + 90; ++i) {
    Hold({K().KDOWN});
    Frames(11);
  }
  Release();
  EXPECT_EQ(e->Decalage, kTradeLastOffset);
  EXPECT_TRUE(Windows.FlecheHaut);
  EXPECT_FALSE(Windows.FlecheBas);
  // Row 17 shows position 104: beyond the inventory, confirming does nothing.
  Press(K().KSPACE);
  EXPECT_TRUE(sent.empty());
}

TEST_F(TradeTest, TheGoldOfferIsTypedWithinThePlayersGoldAndTheOffersField) {
  TEchange* e = OpenWithMireille();
  ASSERT_NE(e, nullptr);
  e->Or = 1000;
  // 1000 followed by the digit 9 gives 10009, which is above the 5000 gold. The offer is set to
  // the whole gold and sent with 161.
  TradeGoldKey(Key(SDLK_9, '9'));  // 10009 > 5000
  EXPECT_EQ(e->Or, 5000);
  TradeGoldKey(Key(SDLK_9, '9'));  // still above: already all the gold
  TradeGoldKey(Key(SDLK_a, 'a'));  // a letter is taken back
  EXPECT_EQ(sent, (std::vector<std::string>{"161:Arthur,3,5000"}));
  // Backspace turns 5000 into 500, which is sent with 209. The keypad 3 then makes 5003, which is
  // above the gold, so the offer goes back to 5000 with 161.
  TradeGoldKey(Key(SDLK_BACKSPACE, 8));
  TradeGoldKey(Key(SDLK_KP3));
  EXPECT_EQ(e->Or, 5000);  // "500", then "5003" is above the gold
  EXPECT_EQ(sent, (std::vector<std::string>{"161:Arthur,3,5000", "209:Arthur,3,500", "161:Arthur,3,5000"}));

  // Gold beyond the 32-bit field: the offer stops at its largest value.
  Game.Joueur.Gold = std::int64_t{1} << 40;
  sent.clear();
  // 214748364 followed by 9 would be 2147483649, just past the 32-bit maximum of 2147483647. Since
  // the gold is 2^40, only the field's own limit clamps the offer here.
  e->Or = 214748364;
  TradeGoldKey(Key(SDLK_9, '9'));
  EXPECT_EQ(e->Or, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(sent, (std::vector<std::string>{"161:Arthur,3,2147483647"}));

  // No gold at all (or a debt): nothing can be offered.
  Game.Joueur.Gold = -20;
  // With negative gold, clamping to the gold would give a value below zero. The offer therefore
  // stays 0 and nothing is sent.
  e->Or = 0;
  sent.clear();
  TradeGoldKey(Key(SDLK_5, '5'));
  EXPECT_EQ(e->Or, 0);
  EXPECT_TRUE(sent.empty());

  // Accepted or locked: typing changes nothing.
  Game.Joueur.Gold = 5000;
  e->Accepte = true;
  TradeGoldKey(Key(SDLK_5, '5'));
  e->Accepte = false;
  e->Verrouille = true;
  TradeGoldKey(Key(SDLK_5, '5'));
  EXPECT_EQ(e->Or, 0);
  EXPECT_TRUE(sent.empty());
}

TEST_F(TradeTest, ThePartnersChangesClearTheAcceptAndALockFreezesTheOffers) {
  TEchange* e = OpenWithMireille();
  ASSERT_NE(e, nullptr);
  Press(K().KSPACE);
  Press(K().KRIGHT);
  Press(K().KRIGHT);
  Press(K().KSPACE);
  // The accept lists the five own slots: row 0 is in the first slot and the rest are -1. Before it
  // goes out, the poll and a wait are called.
  EXPECT_EQ(sent, (std::vector<std::string>{"131:Arthur,3,0,2", "193:Arthur,3,0,-1,-1,-1,-1"}));
  EXPECT_TRUE(e->Accepte);
  EXPECT_EQ(calls, (std::vector<std::string>{"poll", "wait100"}));
  sent.clear();
  Press(K().KSPACE);  // accepted: the buttons ignore a second confirm
  EXPECT_TRUE(sent.empty());

  // A new gold amount from the partner is stored and clears the accept that was just made.
  Dispatch("76:1234|");
  EXPECT_FALSE(e->Accepte);
  EXPECT_EQ(e->OrPartenaire, 1234);
  e->Accepte = true;
  // The first field is the partner's slot and the last is the object number. Slot 5 receives
  // object 3, the shield.
  Dispatch("22:5,0,3|");
  EXPECT_FALSE(e->Accepte);
  EXPECT_EQ(e->OffrePartenaire[5], kBouclier);
  // Two messages in one buffer: the first fills slot 1 and the second empties it again with object
  // 0.
  Dispatch("22:1,0,1|22:1,0,0|");
  EXPECT_EQ(e->OffrePartenaire[1], 0);  // 0 empties the slot

  Dispatch("156:|");
  EXPECT_TRUE(e->Verrouille);
  // Locked: the lists answer with the message and send nothing, Left stays on the buttons.
  Press(K().KLEFT);
  Press(K().KSPACE);
  // Once the offers are locked, confirming on the buttons sends 136 in place of the 193 accept,
  // and the accept flag is still set.
  EXPECT_EQ(sent, (std::vector<std::string>{"136:Arthur,3"}));
  EXPECT_TRUE(e->Accepte);
  Game.Joueur.Gold = 9;
  // 5 would be within the gold of 9, yet the lock alone keeps the offer at 0.
  TradeGoldKey(Key(SDLK_5, '5'));
  EXPECT_EQ(e->Or, 0);
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(TradeTest, AnAcceptIsNotSentWhenThePollBringsAChangeOfTheOffer) {
  TEchange* e = OpenWithMireille();
  ASSERT_NE(e, nullptr);
  // The poll hook runs inside the accept and delivers a partner change. That change clears the
  // accept before it is sent, so nothing goes out. Once the poll is quiet, the second confirm
  // sends all five slots as -1.
  WindowHooks.PollServer = [this] { Dispatch("76:300|"); };
  Press(K().KRIGHT);
  Press(K().KRIGHT);
  Press(K().KSPACE);
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(e->Accepte);
  EXPECT_EQ(e->OrPartenaire, 300);
  WindowHooks.PollServer = [] {};
  Press(K().KSPACE);
  EXPECT_EQ(sent, (std::vector<std::string>{"193:Arthur,3,-1,-1,-1,-1,-1"}));
}

TEST_F(TradeTest, BadOrOutOfRangeFieldsOfThePartnerAreHandledWithoutHarm) {
  // No window: nothing changes, "121" still tells the player.
  Dispatch("76:100|22:0,0,2|156:|121:|");
  EXPECT_EQ(calls, (std::vector<std::string>{"show:L'\xE9" "change a \xE9t\xE9 annul\xE9"}));
  TEchange* e = OpenWithMireille();
  ASSERT_NE(e, nullptr);
  // Gold that is not a number reads as 0, and numbers beyond the 32-bit range are clamped to its
  // maximum or minimum.
  Dispatch("76:beaucoup|");
  EXPECT_EQ(e->OrPartenaire, 0);
  Dispatch("76:99999999999999999999|");
  EXPECT_EQ(e->OrPartenaire, std::numeric_limits<std::int32_t>::max());
  Dispatch("76:-5000000000|");
  EXPECT_EQ(e->OrPartenaire, std::numeric_limits<std::int32_t>::min());
  // Slots 6, -1 and 2147483647 lie outside the six slots and are all ignored, so the array stays
  // all zero.
  Dispatch("22:6,0,2|22:-1,0,2|22:2147483647,0,2|");
  EXPECT_EQ(e->OffrePartenaire, (std::array<std::int32_t, 6>{}));
  // An unknown object number is still stored. The next frame draws the window without it, and the
  // program does not quit.
  Dispatch("22:0,0,999|");  // an object the tables lack draws nothing
  Frame();
  EXPECT_EQ(e->OffrePartenaire[0], 999);
  EXPECT_FALSE(Game.Quitter);
}

TEST_F(TradeTest, TheWindowClosesWith119UnlessTheServerFinishedTheTrade) {
  struct Case {
    const char* name;
    std::function<void()> close;
    bool sends119;
  };
  const Case cases[] = {
      {"refuse", [this] {
         for (int i = 0; i < 3; ++i) Press(K().KRIGHT);
         Press(K().KSPACE);
       }, true},
      {"escape", [this] { Press(K().KESCAPE); }, true},
      {"partner gone", [] { FindCharByName("Mireille", kSpriteOtherPlayer)->Kill(); }, true},
      {"cancelled", [this] { Dispatch("121:|"); }, true},
      {"done", [this] { Dispatch("102:|"); }, false},
  };
  // Each case opens a fresh window and closes it in its own way. After two frames, the window, its
  // cursors and the down arrow must all be gone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEchange* e = OpenWithMireille();
    ASSERT_NE(e, nullptr);
    sent.clear();
    calls.clear();
    c.close();
    Frames(2);
    EXPECT_EQ(EchangeMenu(), nullptr);
    EXPECT_FALSE(Game.EchangeOpen);
    EXPECT_TRUE(All<TEchange>().empty());
    EXPECT_TRUE(All<TCurseur>().empty());
    EXPECT_FALSE(Windows.FlecheBas);
    const bool sent119 = std::count(sent.begin(), sent.end(), "119:Arthur,3") == 1;
    EXPECT_EQ(sent119, c.sends119);
    // Only the server's 102 ends the trade without 119, and that path reads the player data and
    // refreshes the flasks, the status and the events in a fixed order.
    if (!c.sends119) {
      EXPECT_EQ(calls, (std::vector<std::string>{"playerinfo", "vie", "mana", "stats", "events"}));
    }
    // If the partner is still present it is removed, so the next case can add a new one under the
    // same name.
    if (TMChar* m = FindCharByName("Mireille", kSpriteOtherPlayer)) m->Kill();
    Frame();
  }
  // "102" without a window still reads the player data.
  calls.clear();
  Dispatch("102:|");
  EXPECT_EQ(calls, (std::vector<std::string>{"playerinfo", "vie", "mana", "stats", "events"}));
}

TEST_F(TradeTest, ThePictureShowsThePartnersSixthSlotTheLockMessageAndTheAcceptedButton) {
  TEchange* e = OpenWithMireille();
  ASSERT_NE(e, nullptr);
  // The pixels of a band of the window's picture, 12 units high.
  auto band = [&](int x, int y, int w) {
    std::vector<std::uint32_t> px;
    SDL_LockSurface(e->Image);
    for (int yy = y; yy < y + 12; ++yy)
      for (int xx = x; xx < x + w; ++xx) px.push_back(GetPixel(e->Image, xx, yy));
    SDL_UnlockSurface(e->Image);
    return px;
  };
  const auto sixthRow = band(223, 122, 90);
  Dispatch("22:5,0,3|");
  EXPECT_NE(band(223, 122, 90), sixthRow);
  const auto messageLine = band(115, 224, 150);
  const auto accept = band(150, 154, 40);
  Dispatch("156:|");
  EXPECT_NE(band(115, 224, 150), messageLine);
  // The lock redraws the message line but leaves the accept button as it was. The button changes
  // only when Accepte is set and the window is redrawn at its current offset.
  EXPECT_EQ(band(150, 154, 40), accept);
  e->Accepte = true;
  e->Redessine(e->Decalage);
  EXPECT_NE(band(150, 154, 40), accept);  // "Accepter" turns black
}

TEST_F(TradeTest, OnlyTheOfferPanelsCutLongNamesAt97Units) {
  TObjet longName;
  longName.Nom = "Epee runique du grand dragon des montagnes";
  Game.Tables.ObjectList.push_back(longName);
  // Object 4 is the long-named one appended above, placed in inventory row 0.
  Game.Joueur.Inventaire[0] = 4;
  TEchange* e = OpenWithMireille();
  ASSERT_NE(e, nullptr);
  // Pixels drawn (not transparent) in a band of the picture 12 units high.
  auto drawn = [&](int x, int y, int w) {
    int n = 0;
    SDL_LockSurface(e->Image);
    for (int yy = y; yy < y + 12; ++yy)
      for (int xx = x; xx < x + w; ++xx) n += GetPixel(e->Image, xx, yy) != 0;
    SDL_UnlockSurface(e->Image);
    return n;
  };
  // The inventory row runs past its panel into the gap before the offers.
  EXPECT_GT(drawn(100, 2, 10), 0);

  Press(K().KSPACE);
  ASSERT_EQ(e->Offre[0], 0);
  // In the own offer panel the name reaches x 210 and stops there: the gap
  // before the partner's panel stays empty.
  EXPECT_GT(drawn(200, 57, 10), 0);
  EXPECT_EQ(drawn(210, 57, 10), 0);
}

// The partner's side on the test server: polls are answered from a queue the
// script fills, every other frame is returned to the script.
class Partner {
 public:
  // Holds a reference to the session, so a Partner must not outlive the script call that owns that
  // session.
  explicit Partner(test::Session& s) : s_(s) {}
  // Frames until one matches; each poll on the way gets the next queued answer ("OK" when none).
  std::string Await(const std::string& regex) {
    // The loop gives up after 2000 frames by throwing, which fails the script.
    for (int i = 0; i < 2000; ++i) {
      const std::string text = s_.Next();
      // Frames starting with "66:" are the client's polls. Each one takes the next queued answer,
      // so a queued message reaches the client on its next poll.
      if (text.rfind("66:", 0) == 0) {
        s_.Send(answers_.empty() ? "OK" : answers_.front());
        if (!answers_.empty()) answers_.pop_front();
        continue;
      }
      // Frames that neither are polls nor match the pattern are dropped, so any other message the
      // client sends before the awaited one is skipped.
      if (std::regex_match(text, std::regex(regex))) return text;
    }
    throw test::ScriptFailure("never received /" + regex + "/");
  }
  void Queue(const std::string& answer) { answers_.push_back(answer); }
  // Answers polls until the client closes the connection.
  void UntilClosed() {
    // The loop ends only when Next throws ScriptFailure, which here is taken as the end of the
    // session.
    try {
      for (;;) {
        const std::string text = s_.Next();
        if (text.rfind("66:", 0) == 0) s_.Send("OK");
      }
    } catch (const test::ScriptFailure&) {
    }
  }

 private:
  test::Session& s_;
  std::deque<std::string> answers_;
};

class TradeLinkTest : public TradeTest {
 protected:
  void SetUp() override {
    TradeTest::SetUp();
    // SDL_net is initialised once per process, and every test after that reuses the result.
    static const bool netReady = SDLNet_Init() == 0;
    ASSERT_TRUE(netReady);
    Game.Joueur.MapNumber = 3;
    Game.Joueur.Gold = 100;
    // The world holds the player data the server sends back after the trade: 350 gold and potions
    // in rows 0 and 1. The tests compare against these values, not against the 100 gold set
    // locally.
    world = std::make_shared<test::LinkWorld>();
    world->Player.Gold = 350;
    world->Player.Inventaire[0] = kPotion;  // the sword went, the potion came
    world->Player.Inventaire[1] = kPotion;
  }
  void Connect() {
    Game.Link = std::make_unique<Connection>(ConnectSdlNet("127.0.0.1", server.Port()), clock);
    Game.Link->SetReceiveTimeout(5000);
    // The real routines over the link, but for sounds, pauses and the events.
    WindowHooks.Send = nullptr;
    WindowHooks.PollServer = nullptr;
    WindowHooks.ReadPlayerInfo = nullptr;
    services = DispatchServices{};
    services.RefreshEvents = [this] { calls.push_back("events"); };
    DispatchHooks = services;
    InstallDispatcher();
    // Each frame then runs one poll step on the link.
    onPoll = [] { PollStep(Game); };
  }
  void Disconnect() {
    // Polling stops before the link is closed, so no frame tries to poll a closed connection. The
    // server then has 10 s to finish its script.
    onPoll = nullptr;
    Game.Link->Close();
    EXPECT_TRUE(server.Finish(10000)) << server.Report();
    Game.Link.reset();
  }
  // Frames until the condition holds, each after a millisecond's sleep so
  // that the server's thread has time to answer; false after about 5 s.
  bool Until(const std::function<bool()>& done) {
    for (int i = 0; i < 5000; ++i) {
      if (done()) return true;
      SDL_Delay(1);
      Frame();
    }
    return done();
  }
  bool Received(const std::string& text) const {
    // Takes a copy of everything the server has received and searches it for the exact text.
    const auto r = server.Received();
    return std::find(r.begin(), r.end(), text) != r.end();
  }

  std::shared_ptr<test::LinkWorld> world;
  test::TestServer server;
};

TEST_F(TradeLinkTest, TheWholeTradeFromThePlayersRequestToTheNewPlayerData) {
  auto w = world;
  // The script answers the request with an 18, waits for the offer and the gold, sends the
  // partner's 250 gold and a potion, and after the accept ends the trade with 102 and serves the
  // player data.
  server.Run([w](test::Session& s) {
    Partner p(s);
    p.Await("10:Arthur,3,Mireille");
    p.Queue("18:Mireille|");
    p.Await("131:Arthur,3,0,2");
    p.Await("209:Arthur,3,25");
    p.Queue("76:250|22:0,0,1|");
    p.Await("193:Arthur,3,0,-1,-1,-1,-1");
    p.Queue("102:|");
    test::AnswerLink(s, *w, p.Await("playerinfo:.*"));
    p.UntilClosed();
  });
  AddPlayer("Mireille");
  Connect();

  // The target cursor picks the partner with a space, which sends the 10 trade request. The test
  // waits until the selection is over.
  AddToEngine(new TSelectMChar(CibleEchange, kSpriteOtherPlayer));
  Hold({K().KSPACE});
  EXPECT_TRUE(Until([] { return !Game.SelectionActive; }));
  Release();
  EXPECT_TRUE(Until([] { return EchangeMenu() != nullptr; })) << ::testing::PrintToString(server.Received());
  TEchange* e = EchangeMenu();
  ASSERT_NE(e, nullptr);
  Press(K().KSPACE);
  TradeGoldKey(Key(SDLK_2, '2'));
  TradeGoldKey(Key(SDLK_5, '5'));
  EXPECT_TRUE(Until([e] { return e->OrPartenaire == 250 && e->OffrePartenaire[0] == kPotion; }));
  Press(K().KRIGHT);
  Press(K().KRIGHT);
  Press(K().KSPACE);
  EXPECT_TRUE(Until([] { return EchangeMenu() == nullptr; }));
  // 350 is the server's figure from the world, not the 100 the client started with, so the player
  // data really was read again after the 102.
  EXPECT_EQ(Game.Joueur.Gold, 350);
  EXPECT_EQ(Game.Joueur.Inventaire[0], kPotion);
  EXPECT_FALSE(Game.EchangeOpen);
  EXPECT_FALSE(Game.Quitter);
  Disconnect();
  EXPECT_FALSE(Received("119:Arthur,3"));
}

TEST_F(TradeLinkTest, ThePartnersRequestLockAndTheAcceptAfterIt) {
  auto w = world;
  server.Run([w](test::Session& s) {
    Partner p(s);
    // This time the partner asks first. After the yes, the partner's shield offer and the lock
    // arrive together, and the accept after the lock has to go out as 136.
    p.Queue("13:Mireille|");
    p.Await("85:Arthur,3,1");
    p.Queue("22:0,0,3|156:|");
    p.Await("136:Arthur,3");
    p.Queue("102:|");
    test::AnswerLink(s, *w, p.Await("playerinfo:.*"));
    p.UntilClosed();
  });
  AddPlayer("Mireille");
  Connect();
  EXPECT_TRUE(Until([] { return Game.YesNoOpen; }));
  Press(K().KSPACE);
  TEchange* e = EchangeMenu();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(Until([e] { return e->Verrouille; }));
  Press(K().KRIGHT);
  Press(K().KRIGHT);
  Press(K().KSPACE);
  EXPECT_TRUE(Until([] { return EchangeMenu() == nullptr; }));
  EXPECT_EQ(Game.Joueur.Gold, 350);
  Disconnect();
  EXPECT_FALSE(Received("119:Arthur,3"));
}

TEST_F(TradeLinkTest, ACancelOrThePartnerLeavingClosesTheWindowWith119) {
  // A cancel and the partner leaving (a 3 message naming them) must both close the window with
  // 119.
  for (const char* end : {"121:|", "3:Mireille|"}) {
    SCOPED_TRACE(end);
    // A separate server per case, so each script starts on a fresh connection.
    test::TestServer one;
    const std::string last = end;
    one.Run([last](test::Session& s) {
      Partner p(s);
      p.Queue("18:Mireille|");
      p.Queue("76:40|");
      p.Queue(last);
      p.Await("119:Arthur,3");
      p.UntilClosed();
    });
    AddPlayer("Mireille");
    // The poll state is reset, so nothing left over from the previous case's connection carries
    // into the next one.
    Game.Poll = PollState{};
    Game.Link = std::make_unique<Connection>(ConnectSdlNet("127.0.0.1", one.Port()), clock);
    Game.Link->SetReceiveTimeout(5000);
    WindowHooks.Send = nullptr;
    DispatchHooks = DispatchServices{};
    DispatchHooks.ShowServerMessage = [this](const std::string& t) { calls.push_back("show:" + t); };
    InstallDispatcher();
    onPoll = [] { PollStep(Game); };
    EXPECT_TRUE(Until([] { return EchangeMenu() != nullptr; }));
    EXPECT_TRUE(Until([] { return EchangeMenu() == nullptr; }));
    EXPECT_FALSE(Game.EchangeOpen);
    onPoll = nullptr;
    Game.Link->Close();
    EXPECT_TRUE(one.Finish(10000)) << one.Report();
    Game.Link.reset();
    if (TMChar* m = FindCharByName("Mireille", kSpriteOtherPlayer)) m->Kill();
    Frame();
  }
  // No script was run on the fixture's own server in this test, so it is stopped here.
  server.Stop();
}

}  // namespace
}  // namespace qm
