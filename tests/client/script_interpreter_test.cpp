// The interpreter over scripts held in a map model: the message, question,
// prompt, shop and chest windows and the waits they start, condition and
// answer blocks, the timer and camera waits, the end of a script, errors,
// and a script far longer than any stack of nested calls would take.
#include <gtest/gtest.h>

#include <stdexcept>

#include "client/graphics/character_sprites.h"
#include "client/graphics/map_view.h"
#include "client/graphics/player_sprite.h"
#include "client/play/program_state.h"
#include "client/world/world_state.h"
#include "tests/client/script_run_support.h"

namespace qm {
namespace {

using test::ScriptPage;
using test::ScriptRunTest;

// The player stands on half-cell (20, 20), cell (10, 10), facing down: the
// event on (10, 11) is the one in front.
constexpr int kEvX = 10, kEvY = 11;

class InterpreterTest : public ScriptRunTest {
 protected:
  // An event in front of the player whose page starts on the action key.
  void Event(std::vector<std::string> commands, std::vector<std::string> conditions = {"Appuie sur bouton"}) {
    LoadPages({ScriptPage(kEvX, kEvY, std::move(conditions), std::move(commands))});
  }
  bool Press() { return DeclencheEvenement(kButtonKind); }
};

TEST_F(InterpreterTest, AMessageWaitsForItsBoxAndTheScriptGoesOnOnceItCloses) {
  Event({"Message('Bonjour')", "Variable[3]=7"});
  ASSERT_TRUE(Press());
  EXPECT_EQ(opened, (std::vector<std::string>{"Message:Bonjour"}));
  EXPECT_EQ(World.ScriptWait, kWaitWindow);
  EXPECT_TRUE(Game.InDialogue);
  EXPECT_TRUE(assignments.empty());

  // Waiting: the box stays, a second press starts nothing.
  Resume();
  EXPECT_EQ(World.ScriptWait, kWaitWindow);
  EXPECT_FALSE(Press());
  EXPECT_EQ(opened.size(), 1u);

  Open("Message")->Close();
  Resume();
  EXPECT_EQ(assignments, (std::vector<std::string>{"10,11,0,1:Variable[3]|7"}));
  EXPECT_EQ(World.ScriptWait, kWaitNone);
  EXPECT_FALSE(Game.InDialogue);
  EXPECT_FALSE(ScriptBusy());
}

TEST_F(InterpreterTest, TheAnswerOfAQuestionSelectsItsBlock) {
  const std::vector<std::string> script = {"InputQue('Tu viens ?','Oui','Non')", "OnResult('Oui')", "Variable[1]=1",
                                           "OnResult('Non')", "Variable[1]=2", "QueryEnd", "Variable[9]=9"};
  struct Case {
    std::string answer;
    std::vector<std::string> ran;
  };
  for (const Case& c : {Case{"Oui", {"Variable[1]|1", "Variable[9]|9"}}, Case{"Non", {"Variable[1]|2", "Variable[9]|9"}},
                        Case{"non", {"Variable[9]|9"}}}) {
    assignments.clear();
    opened.clear();
    Event(script);
    ASSERT_TRUE(Press());
    EXPECT_EQ(opened, (std::vector<std::string>{"Question:Tu viens ?','Oui','Non"}));
    ScriptWindows.QueryAnswer = c.answer;
    Open("Question")->Close();
    Resume();
    std::vector<std::string> ran;
    for (const auto& a : assignments) ran.push_back(a.substr(a.find(':') + 1));
    EXPECT_EQ(ran, c.ran) << c.answer;
    EXPECT_EQ(ScriptWindows.QueryAnswer, "") << "QueryEnd clears the answer";
  }
}

TEST_F(InterpreterTest, ConditionHeadersGuardTheLinesUpToTheNextHeader) {
  const std::vector<std::string> script = {"Conditio('Attaque')", "Variable[1]=1", "Conditio('Appuie sur bouton')",
                                           "Variable[2]=2", "Conditio('appuie sur bouton')", "Variable[3]=3"};
  // Started by the button: the attack block is skipped, the button block
  // runs; a trigger kind in other letter case never holds and, being the
  // last header, ends the script.
  Event(script, {"Appuie sur bouton", "Attaque"});
  ASSERT_TRUE(Press());
  EXPECT_EQ(assignments, (std::vector<std::string>{"10,11,0,3:Variable[2]|2"}));

  assignments.clear();
  Event(script, {"Appuie sur bouton", "Attaque"});
  ASSERT_TRUE(DeclencheEvenement(kAttackKind));
  EXPECT_EQ(assignments, (std::vector<std::string>{"10,11,0,1:Variable[1]|1"}));
}

TEST_F(InterpreterTest, APromptWaitsAndTheSameLineRunsAgainWithTheAnswer) {
  Event({"Variable[4]=InputString('Combien ?')", "Message('Merci')"});
  ASSERT_TRUE(Press());
  EXPECT_EQ(opened, (std::vector<std::string>{"Prompt:Combien ?"}));
  EXPECT_EQ(World.ScriptWait, kWaitPrompt);
  EXPECT_TRUE(Game.InputMode);
  EXPECT_TRUE(Game.NumericInput);
  EXPECT_FALSE(Game.InDialogue);
  EXPECT_FALSE(Press()) << "a prompt keeps its script";

  // What the prompt does when Return is pressed on a typed text.
  ScriptWindows.InputStringAnswer = "12";
  Game.InputMode = false;
  Open("Prompt")->Kill();
  Resume();
  EXPECT_EQ(assignments, (std::vector<std::string>{"10,11,0,0:Variable[4]|12"}));
  EXPECT_FALSE(ScriptWindows.InputStringAnswer.has_value());
  EXPECT_NE(Open("Message"), nullptr);
}

TEST_F(InterpreterTest, ShopAndChestWaitOnTheirOpenFlags) {
  Event({"Magasin('Epee','Bouclier')", "Coffre('Malle')", "Variable[1]=1"});
  ASSERT_TRUE(Press());
  EXPECT_EQ(opened, (std::vector<std::string>{"Magasin:Epee','Bouclier'"}));
  EXPECT_TRUE(Game.MagasinOpen);
  EXPECT_EQ(World.ScriptWait, kWaitShop);
  EXPECT_TRUE(World.ScriptChanged);

  Game.MagasinOpen = false;
  Resume();
  EXPECT_EQ(opened.back(), "Coffre:Malle");
  EXPECT_TRUE(Game.CoffreOpen);
  EXPECT_EQ(World.ScriptWait, kWaitChest);
  // The chest gives the keyboard back, yet no other script may start.
  EXPECT_FALSE(Game.InDialogue);
  EXPECT_FALSE(Press());
  GereEvenements(true);
  EXPECT_EQ(World.ScriptWait, kWaitChest);

  Game.CoffreOpen = false;
  Resume();
  EXPECT_EQ(assignments.size(), 1u);
  EXPECT_FALSE(ScriptBusy());
}

TEST_F(InterpreterTest, AttenteKeepsItsOwnDeadline) {
  struct Case {
    std::string line;
    std::int32_t target;   // TimerCible3 it sets
    std::int32_t lastWait; // the last Timer3 value that still waits
  };
  for (const Case& c : {Case{"Attente(5)", 7, 5}, Case{"Attente(0)", 2, 0}, Case{"Attente(0-3)", 2, 0}}) {
    assignments.clear();
    Event({c.line, "Variable[1]=1"});
    Game.Timer3 = 900;
    ASSERT_TRUE(Press());
    EXPECT_EQ(Game.Timer3, 0) << c.line;
    EXPECT_EQ(Game.TimerCible3, c.target) << c.line;
    EXPECT_EQ(World.ScriptWait, kWaitTimer);
    // A timer mark expiring elsewhere clears the target: the wait still ends.
    Game.TimerCible3 = 0;
    Game.Timer3 = c.lastWait;
    Resume();
    EXPECT_EQ(World.ScriptWait, kWaitTimer) << c.line;
    Game.Timer3 = c.lastWait + 1;
    Resume();
    EXPECT_EQ(World.ScriptWait, kWaitNone) << c.line;
    EXPECT_EQ(assignments.size(), 1u) << c.line;
  }
}

TEST_F(InterpreterTest, ACameraScrollPutsADoubleInThePlayersPlaceUntilTheEnd) {
  auto* player = new TPlayer();
  SpriteEngine->AddSprite(player);
  Player = player;
  Event({"SScroll(3,2)", "SScroll(500,0-4)"});
  ASSERT_TRUE(Press());
  EXPECT_EQ(World.ScriptWait, kWaitCamera);
  EXPECT_EQ(View.CibleCameraX, 96);
  EXPECT_EQ(View.CibleCameraY, 64);
  EXPECT_EQ(View.CameraX, 160);
  EXPECT_EQ(View.CameraY, 160);
  EXPECT_FALSE(Player);
  ASSERT_TRUE(Doublure);
  EXPECT_EQ(Doublure->ID, kSpriteOtherPlayer);
  EXPECT_EQ(Doublure->FinTrajet, kPathScriptDouble);
  EXPECT_EQ(Doublure->PosX, 20);

  Resume();
  EXPECT_EQ(World.ScriptWait, kWaitCamera);
  View.CameraX = 96;
  View.CameraY = 64;
  Resume();
  // Off the map: the target is kept on the map's pixels, so it can be reached.
  EXPECT_EQ(View.CibleCameraX, 40 * 16 - 1);
  EXPECT_EQ(View.CibleCameraY, 0);
  View.CameraX = View.CibleCameraX;
  View.CameraY = View.CibleCameraY;
  Resume();

  EXPECT_FALSE(ScriptBusy());
  EXPECT_FALSE(Doublure);
  ASSERT_TRUE(Player);
  EXPECT_EQ(View.CameraX, -1);
  EXPECT_EQ(View.CibleCameraY, -1);
  EXPECT_EQ(Game.Joueur.CaseX, 20) << "the double did not move: the player keeps its place";
}

TEST_F(InterpreterTest, TheMessageLogClosesDuringAScriptAndComesBackAtItsEnd) {
  auto* log = new test::FakeWindow("Log", "");
  SpriteEngine->AddSprite(log);
  Program.ServMessageWindow = log;
  Event({"Message('Salut')"});
  ASSERT_TRUE(Press());
  EXPECT_TRUE(log->IsDead);
  EXPECT_FALSE(Program.ServMessageWindow);
  EXPECT_TRUE(CurrentScript.LogHidden);
  Open("Message")->Close();
  Resume();
  EXPECT_EQ(opened.back(), "Log:300");
  EXPECT_TRUE(Program.ServMessageWindow);
  EXPECT_FALSE(CurrentScript.LogHidden);
}

TEST_F(InterpreterTest, CommandWordsCountLetterCaseWhileVariableTargetsDoNot) {
  Event({"message('muet')", "%force%=3", "%Inconnu%=4", "//Message('commentaire')", "Variable[2]=5"});
  ASSERT_TRUE(Press());
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(assignments, (std::vector<std::string>{"10,11,0,1:%force%|3", "10,11,0,4:Variable[2]|5"}));
  EXPECT_EQ(properties, (std::vector<std::string>{"%Inconnu%|4"}));
}

TEST_F(InterpreterTest, AnErrorInALineEndsTheScriptAsItsEndWould) {
  ScriptHooks.ExecuteAssignment = [](std::int32_t, std::int32_t, std::int32_t, std::int32_t, const std::string& left,
                                     const std::string&) -> bool {
    if (left == "Variable[x]") throw std::invalid_argument("Variable[x]");
    return true;
  };
  Event({"Variable[1]=1", "Variable[x]=2", "Message('jamais')"});
  ASSERT_TRUE(Press());
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(Game.InDialogue);
  EXPECT_FALSE(World.VerrouAuto);
  EXPECT_FALSE(ScriptBusy());
  EXPECT_FALSE(World.ScriptChanged) << "the end went as usual";
  EXPECT_TRUE(Press()) << "the next press starts the script again";
}

TEST_F(InterpreterTest, QuitterStopsTheScriptAfterTheCurrentLine) {
  ScriptHooks.SetEventProperty = [](const std::string&, const std::string&) { Game.Quitter = true; };
  Event({"Inconnu=1", "Message('jamais')"});
  Press();
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(Game.InDialogue) << "nothing further runs, the end included";
}

TEST_F(InterpreterTest, AHundredThousandLineScriptRunsInOneGo) {
  std::vector<std::string> lines(100000, "Variable[1]=Variable[1]+1");
  lines.push_back("Message('fin')");
  Event(lines);
  int runs = 0;
  ScriptHooks.ExecuteAssignment = [&](std::int32_t, std::int32_t, std::int32_t, std::int32_t, const std::string&,
                                      const std::string&) {
    ++runs;
    return false;
  };
  ASSERT_TRUE(Press());
  EXPECT_EQ(runs, 100000);
  EXPECT_EQ(opened, (std::vector<std::string>{"Message:fin"}));
  EXPECT_EQ(CurrentScript.Line, 100000);
}

TEST_F(InterpreterTest, AWaitingScriptKeepsItsLinesWhenItsEventLeavesOrTheMapGoes) {
  Event({"Message('un')", "Message('deux')"});
  ASSERT_TRUE(Press());
  // The event walks away and then the grid is emptied (a map load would).
  DeplaceEvenement(kEvX, kEvY, kEvX + 1, kEvY);
  EXPECT_EQ(CurrentScript.CellX, kEvX + 1) << "the script follows its event";
  ClearEventGrid(World.EventGrid);
  Open("Message")->Close();
  Resume();
  EXPECT_EQ(opened.back(), "Message:deux");
}

TEST_F(InterpreterTest, AMapLoadedUnderALineLeavesTheInterpreterIdle) {
  // What a map load does to the interpreter, as a server message let in by
  // the line would bring it.
  ScriptHooks.ExecuteAssignment = [](std::int32_t, std::int32_t, std::int32_t, std::int32_t, const std::string&,
                                     const std::string&) {
    ++World.MapLoadCount;
    World.ScriptWait = kWaitNone;
    Game.InDialogue = false;
    return true;
  };
  Event({"Variable[1]=1", "Message('jamais')"});
  Press();
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(ScriptBusy());
  EXPECT_TRUE(World.ScriptChanged) << "no report for the map that is gone";
}

TEST_F(InterpreterTest, AScriptWithoutLinesRunsOnlyTheLastSteps) {
  World.ScriptChanged = true;
  World.VerrouAuto = true;
  View.CameraX = 5;
  ExecuteScript(kEvX, kEvY, 0, nullptr, 0);
  EXPECT_TRUE(World.ScriptChanged) << "no report without lines";
  EXPECT_FALSE(World.VerrouAuto);
  EXPECT_EQ(View.CameraX, -1);
}

}  // namespace
}  // namespace qm
