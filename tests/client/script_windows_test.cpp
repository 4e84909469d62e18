// Scripts with the real message box, question box and text prompt, driven
// by keys held in the client's key array, frame by frame; the event engine
// runs at each frame's poll as it does after a poll answer.
#include <gtest/gtest.h>

#include "client/game/room_links.h"
#include "client/state/key_state.h"
#include "client/windows/input_string.h"
#include "client/windows/question_box.h"
#include "client/windows/script_message.h"
#include "tests/client/script_run_support.h"
#include "tests/client/window_harness.h"

namespace qm {
namespace {

class ScriptWindowTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    test::ResetScriptRoom();
    InitVocabularies();
    InstallScriptHooks();
    InstallRoomLinks();
    ScriptHooks.ExecuteAssignment = [this](std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                           const std::string& left, const std::string& right) {
      assignments.push_back(left + "|" + right);
      return false;
    };
    Game.Joueur.CaseX = Game.Joueur.CaseY = 20;
    Game.Joueur.Direction = 2;
    onPoll = [] { GereEvenements(true); };
  }
  void TearDown() override {
    test::ResetScriptRoom();
    WindowTest::TearDown();
  }
  // The event in front of the player (cell (10, 11)) with this script.
  void Event(std::vector<std::string> commands) {
    test::LoadPlainMap({test::ScriptPage(10, 11, {"Appuie sur bouton"}, std::move(commands))});
  }

  std::vector<std::string> assignments;
};

TEST_F(ScriptWindowTest, AMessageThenAQuestionAnsweredWithTheKeys) {
  Event({"Message('Bonjour')", "InputQue('Tu viens ?','Oui','Non')", "OnResult('Oui')", "Variable[1]=1",
         "OnResult('Non')", "Variable[1]=2", "QueryEnd"});
  ASSERT_TRUE(DeclencheEvenement(kButtonKind));
  ASSERT_NE(One<TMessage>(), nullptr);

  // Return held from the start: the box ignores it for its first 16 frames.
  Hold({K().KRETURN});
  Frames(16);
  EXPECT_NE(One<TMessage>(), nullptr);
  FramesUntil([&] { return One<TInputQuery>() != nullptr; }, 40);
  EXPECT_EQ(One<TMessage>(), nullptr);
  ASSERT_NE(One<TInputQuery>(), nullptr);
  EXPECT_TRUE(Game.InputMode);

  // Down to the second option, then Return.
  Release();
  Frames(12);
  Hold({K().KDOWN});
  Frames(12);
  Release();
  Frames(12);
  Hold({K().KRETURN});
  FramesUntil([&] { return !assignments.empty(); }, 60);
  EXPECT_EQ(assignments, (std::vector<std::string>{"Variable[1]|2"}));
  EXPECT_FALSE(ScriptBusy());
  EXPECT_FALSE(Game.InDialogue);
  EXPECT_EQ(ScriptWindows.QueryAnswer, "");
}

TEST_F(ScriptWindowTest, APromptHandsTheTypedNumberToItsLine) {
  Event({"Variable[4]=InputString('Combien ?')"});
  ASSERT_TRUE(DeclencheEvenement(kButtonKind));
  ASSERT_NE(One<TInputString>(), nullptr);
  EXPECT_TRUE(Game.NumericInput);
  Game.InputLine = "12";
  Hold({K().KRETURN});
  FramesUntil([&] { return !assignments.empty(); }, 20);
  EXPECT_EQ(assignments, (std::vector<std::string>{"Variable[4]|12"}));
  EXPECT_EQ(One<TInputString>(), nullptr);
  EXPECT_FALSE(ScriptBusy());
}

}  // namespace
}  // namespace qm
