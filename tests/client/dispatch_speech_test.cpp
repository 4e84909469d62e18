// What other players say ("s") and the system lines ("si"): one bubble and
// one log line per new text, the tags the headers give, and the busy reply
// to a private message while a dialogue is on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/dispatcher.h"
#include "client/game/room_links.h"
#include "client/graphics/character_sprites.h"
#include "client/graphics/speech_bubble.h"
#include "client/script/script_state.h"
#include "client/windows/message_log.h"
#include "tests/client/window_harness.h"

namespace qm {
namespace {

using test::WindowTest;

// Each test gets the player name and message prefix that the busy reply is built from, the player
// standing on cell 20,20, and four dispatch services routed into recorders. A test then reads what
// the handlers sent, showed on screen, added to the message text, or how often they hid the script
// log.
class SpeechTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Game.PlayerName = "Arthur";
    Game.MsgPrefix = "Arthur,3,";
    Game.Joueur.CaseX = 20;
    Game.Joueur.CaseY = 20;
    Game.Joueur.Vie = 50;  // alive: the answer's closing steps read nothing
    services.Send = [this](const std::string& text) { sent.push_back(text); };
    services.ShowServerMessage = [this](const std::string& text) { shown.push_back(text); };
    services.AddMessageText = [this](const std::string& text) { added.push_back(text); };
    services.HideScriptLog = [this] { hidden += 1; };
  }
  void TearDown() override {
    // Script state is reset before the base teardown because the room-links test sets
    // CurrentScript.LogHidden, so the next test does not start with the log held.
    ResetScriptState();
    WindowTest::TearDown();
  }
  // The answer may hold several messages, each ending with "|". It is dispatched with this
  // fixture's recording services rather than the room links.
  void Run(const std::string& answer) {
    Game.RecvBuffer = answer;
    GereMsg(Game, World, Dispatcher, SpriteEngine, services);
  }
  // The sprite is handed to the engine so that an "s" line naming it finds a speaker. The returned
  // pointer lets the test read the character's bubble (Parle) and its last words (Parole).
  TMChar* AddPlayer(const std::string& name) {
    auto* c = new TMChar(name, "", "", "", "", "", "", 0, 0, 24, 32, 22, 20, 0, 0, 2, 0, 0, 10, kSpriteOtherPlayer, 0,
                         1, false);
    engine->AddSprite(c);
    return c;
  }
  // Empties every recorder, including `sent`, which this class does not declare and so comes from
  // WindowTest.
  void Clear() {
    sent.clear();
    shown.clear();
    added.clear();
    hidden = 0;
  }

  DispatchServices services;
  std::vector<std::string> shown, added;
  int hidden = 0;
};

// Ordinary speech is tagged 0 in the log line. The second identical line matches Parole, so it
// adds neither a bubble nor a log line.
TEST_F(SpeechTest, ARepeatedLineShowsOneBubbleAndOneLogLineAndAnEmptyOneRemovesTheBubble) {
  TMChar* bob = AddPlayer("Bob");
  Run("s:Bob,Salut, toi|s:Bob,Salut, toi|");
  EXPECT_EQ(All<TSaid>().size(), 1u);
  auto* bubble = dynamic_cast<TSaid*>(bob->Parle.get());
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->Texte, "Salut, toi");
  EXPECT_EQ(bob->Parole, "Salut, toi");
  EXPECT_EQ(added, (std::vector<std::string>{"[0]Bob : Salut, toi"}));
  Frame();
  Run("s:Bob,Autre chose|");
  EXPECT_EQ(All<TSaid>().size(), 1u);
  // Different words give a new bubble object, and the engine still holds only one TSaid, so the
  // old bubble is no longer among its sprites.
  EXPECT_NE(bob->Parle.get(), bubble);
  Clear();

  Run("s:Bob,|");
  EXPECT_TRUE(All<TSaid>().empty());
  EXPECT_FALSE(bob->Parle);
  EXPECT_TRUE(added.empty());
  EXPECT_TRUE(shown.empty());
  // After the empty line the same words count as new again.
  Run("s:Bob,Autre chose|");
  EXPECT_EQ(All<TSaid>().size(), 1u);
  EXPECT_EQ(added.size(), 1u);
}

// Once a server-message window is set, speech goes to ShowServerMessage instead of AddMessageText.
// "Inconnu" has no sprite in the engine, so its line makes no bubble and no text anywhere.
TEST_F(SpeechTest, SpeechGoesToTheLogWindowWhenItIsOnScreenAndUnknownSpeakersAreIgnored) {
  AddPlayer("Bob");
  // Setting Program.ServMessageWindow is what switches the output from `added` to `shown`.
  Program.ServMessageWindow = AddToEngine(new TServMessage("", 0));
  Run("s:Bob,Bonjour|s:Inconnu,Bonjour|");
  EXPECT_EQ(shown, (std::vector<std::string>{"[0]Bob : Bonjour"}));
  EXPECT_TRUE(added.empty());
  EXPECT_EQ(All<TSaid>().size(), 1u);
}

// The bracketed tag follows the header before " : ". ADMIN, "ADMIN CARTE", (adm) and (map) give 5;
// ANNONCE and (ann) give 4; (gui) gives 3; (grp) gives 2, even with (msg) after it; (msg) gives 1.
// A line with no header, no " : " after the header, or a near miss such as "ADMINS" or "ANNONCE "
// gives 0.
TEST_F(SpeechTest, SystemLineTagsAsTable) {
  struct Case {
    const char* text;
    bool dialogue;
    std::vector<std::string> shown, added, sent;
    int hidden;
  };
  // This text is appended after the sender's header in the code-62 reply that a private message
  // gets while a dialogue is open.
  const std::string busy = " Joueur occup\xE9 : Message en attente de lecture...";
  // Outside a dialogue every row is shown. In a dialogue only tag 5 is still shown; every other
  // line goes to the message text and hides the script log once. A (msg) line also sends a 62
  // reply made of MsgPrefix, the sender's header and the busy text. "Bob(grp)(msg)" is tagged 2
  // outside a dialogue but 1 inside one, and its reply names "Bob(grp)". A private line from the
  // player's own name produces nothing.
  const std::vector<Case> cases{
      {"ADMIN : bonjour", false, {"[5]ADMIN : bonjour"}, {}, {}, 0},
      {"ADMIN CARTE : fermeture", false, {"[5]ADMIN CARTE : fermeture"}, {}, {}, 0},
      {"Zed(adm) : attention", false, {"[5]Zed(adm) : attention"}, {}, {}, 0},
      {"Carte(map) : orage", false, {"[5]Carte(map) : orage"}, {}, {}, 0},
      {"ANNONCE : Bienvenue", false, {"[4]ANNONCE : Bienvenue"}, {}, {}, 0},
      {"Zed(ann) : fete", false, {"[4]Zed(ann) : fete"}, {}, {}, 0},
      {"Bob(gui) : salut", false, {"[3]Bob(gui) : salut"}, {}, {}, 0},
      {"Bob(grp) : par ici", false, {"[2]Bob(grp) : par ici"}, {}, {}, 0},
      {"Bob(grp)(msg) : psst", false, {"[2]Bob(grp)(msg) : psst"}, {}, {}, 0},
      {"Bob(msg) : psst", false, {"[1]Bob(msg) : psst"}, {}, {}, 0},
      {"sans en-tete", false, {"[0]sans en-tete"}, {}, {}, 0},
      {"Bob(grp) sans deux-points", false, {"[0]Bob(grp) sans deux-points"}, {}, {}, 0},
      {"ANNONCE ", false, {"[0]ANNONCE "}, {}, {}, 0},
      {"ADMINS : presque", false, {"[0]ADMINS : presque"}, {}, {}, 0},
      {"texte : a, b, c", false, {"[0]texte : a, b, c"}, {}, {}, 0},
      {"ADMIN : bonjour", true, {"[5]ADMIN : bonjour"}, {}, {}, 0},
      {"Carte(map) : orage", true, {"[5]Carte(map) : orage"}, {}, {}, 0},
      {"Bob(msg) : psst", true, {}, {"[1]Bob(msg) : psst"}, {"62:Arthur,3,Bob" + busy}, 1},
      {"Bob(grp)(msg) : psst", true, {}, {"[1]Bob(grp)(msg) : psst"}, {"62:Arthur,3,Bob(grp)" + busy}, 1},
      {"Arthur(msg) : moi", true, {}, {}, {}, 0},
      {"ANNONCE : Bienvenue", true, {}, {"[4]ANNONCE : Bienvenue"}, {}, 1},
      {"Bob(gui) : salut", true, {}, {"[3]Bob(gui) : salut"}, {}, 1},
      {"Bob(grp) : par ici", true, {}, {"[2]Bob(grp) : par ici"}, {}, 1},
      {"sans en-tete", true, {}, {"[0]sans en-tete"}, {}, 1},
      {"Bob(msg) sans deux-points", true, {}, {"[0]Bob(msg) sans deux-points"}, {}, 1},
  };
  // Recorders and the dialogue flag are reset for each row so nothing carries over from the
  // previous case, and the trace names the row when it fails.
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.text) + (k.dialogue ? " in a dialogue" : ""));
    Clear();
    Game.InDialogue = k.dialogue;
    Run(std::string("si:") + k.text + "|");
    EXPECT_EQ(shown, k.shown);
    EXPECT_EQ(added, k.added);
    EXPECT_EQ(sent, k.sent);
    EXPECT_EQ(hidden, k.hidden);
  }
}

// Here the installed room links (DispatchHooks) replace the recording services. In a dialogue, an
// announcement lands in Windows.ChatHistory and sets CurrentScript.LogHidden without opening the
// server-message window. Out of a dialogue, a private line is appended to the history and does
// open that window.
TEST_F(SpeechTest, TheRoomLinksPutLinesInTheHistoryAndHoldTheLogForTheScript) {
  InstallRoomLinks();
  Game.InDialogue = true;
  Game.RecvBuffer = "si:ANNONCE : Bienvenue|";
  GereMsg(Game, World, Dispatcher, SpriteEngine, DispatchHooks);
  EXPECT_EQ(Windows.ChatHistory, (std::vector<std::string>{"[4]ANNONCE : Bienvenue"}));
  EXPECT_TRUE(CurrentScript.LogHidden);
  EXPECT_FALSE(Program.ServMessageWindow);
  Game.InDialogue = false;
  Game.RecvBuffer = "si:Mireille(msg) : Chut|";
  GereMsg(Game, World, Dispatcher, SpriteEngine, DispatchHooks);
  EXPECT_EQ(Windows.ChatHistory.back(), "[1]Mireille(msg) : Chut");
  EXPECT_TRUE(Program.ServMessageWindow);
}

}  // namespace
}  // namespace qm
