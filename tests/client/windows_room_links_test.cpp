// The one place that links the rooms: every hook the windows fill is set,
// and each reaches the windows' routine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/dispatcher.h"
#include "client/game/room_links.h"
#include "client/play/player_controls.h"
#include "client/state/frame_hooks.h"
#include "client/windows/game_menu.h"
#include "client/windows/input_string.h"
#include "client/windows/message_log.h"
#include "client/windows/question_box.h"
#include "client/windows/script_message.h"
#include "client/world/script_windows.h"
#include "tests/client/window_harness.h"

namespace qm {
namespace {

using RoomLinksTest = test::WindowTest;

TEST_F(RoomLinksTest, EveryWindowHookIsSetAndReachesItsWindow) {
  InstallRoomLinks();
  EXPECT_TRUE(ProgramHooks.CreateLists && ProgramHooks.FreeLists && ProgramHooks.OpenMenu &&
              ProgramHooks.NewServMessage && ProgramHooks.ForgetWindows);
  EXPECT_TRUE(DispatchHooks.ShowServerMessage);
  EXPECT_TRUE(ControlHooks.UtiliseObjet && ControlHooks.OpenSpellTarget && WindowHooks.OpenMagieMenu);
  EXPECT_TRUE(DispatchHooks.AddMessageText && DispatchHooks.HideScriptLog);
  EXPECT_TRUE(ScriptWindows.NewMessage && ScriptWindows.NewInputQuery && ScriptWindows.NewInputString &&
              ScriptWindows.NewServMessage && ScriptWindows.ShowServerMessage);

  Windows.ChatHistory = {"ancienne"};
  ProgramHooks.CreateLists();
  EXPECT_TRUE(Windows.ChatHistory.empty());

  DispatchHooks.ShowServerMessage("Bienvenue");
  EXPECT_EQ(Windows.ChatHistory, (std::vector<std::string>{"Bienvenue"}));
  EXPECT_NE(dynamic_cast<TServMessage*>(Program.ServMessageWindow.get()), nullptr);

  ProgramHooks.OpenMenu();
  EXPECT_TRUE(Game.MenuOpen);
  EXPECT_NE(dynamic_cast<TMenu*>(Windows.MenuWindow.get()), nullptr);

  // The boxes come back not yet added, for the interpreter to add and wait for.
  for (TSprite* box : {ScriptWindows.NewMessage("Bonjour"), ScriptWindows.NewInputString("Nom ?"),
                        ScriptWindows.NewServMessage("", 300)}) {
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(engine->Sprites.IndexOf(box), -1);
    box->Release();
  }
  TSprite* query = ScriptWindows.NewInputQuery("Q','A");
  ASSERT_NE(dynamic_cast<TInputQuery*>(query), nullptr);
  EXPECT_TRUE(Game.InputMode);
  engine->AddSprite(query);

  // A map change forgets the window references.
  ProgramHooks.ForgetWindows();
  EXPECT_FALSE(Windows.MenuWindow);
}

}  // namespace
}  // namespace qm
