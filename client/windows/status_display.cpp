#include "client/windows/status_display.h"

#include "client/core/dispatcher.h"
#include "client/core/fight_messages.h"
#include "client/core/frame_hooks.h"
#include "client/core/game_state.h"
#include "client/core/player_controls.h"
#include "client/core/program_state.h"
#include "client/windows/chat_bar.h"
#include "client/windows/flasks.h"
#include "client/windows/status_panel.h"
#include "client/windows/window_services.h"

namespace qm {
namespace {

// The sprite a program reference names, when it is of that class.
template <class T>
T* Live(const SpriteRef<TSprite>& ref) {
  return dynamic_cast<T*>(ref.get());
}

}  // namespace

void RefreshStatsPanel() {
  if (auto* panel = Live<TStats>(Program.Stats)) panel->Refresh();
}

void RefreshHealthFlask() {
  if (auto* flask = Live<TFiole>(Program.FioleVie)) flask->Refresh();
}

void RefreshManaFlask() {
  if (auto* flask = Live<TFiole>(Program.FioleMana)) flask->Refresh();
}

void RefreshChatBar() {
  if (auto* bar = Live<TChatSprite>(Program.ChatSprite)) bar->Refresh();
}

void InstallStatusDisplay() {
  ProgramHooks.NewStats = []() -> TSprite* { return new TStats(); };
  ProgramHooks.NewFioleVie = []() -> TSprite* { return new TFioleVie(); };
  ProgramHooks.NewFioleMana = []() -> TSprite* { return new TFioleMana(); };
  ProgramHooks.NewChatSprite = []() -> TSprite* { return new TChatSprite(); };

  DispatchHooks.RefreshHealthFlask = RefreshHealthFlask;
  DispatchHooks.RefreshManaFlask = RefreshManaFlask;
  DispatchHooks.RefreshStatus = RefreshStatsPanel;
  FightHooks.RefreshExperienceBar = RefreshChatBar;
  ControlHooks.RefreshStatus = RefreshStatsPanel;
  Game.Hooks.RefreshStatus = RefreshStatsPanel;
  WindowHooks.RefreshStatus = RefreshStatsPanel;
  WindowHooks.RefreshHealthFlask = RefreshHealthFlask;
  WindowHooks.RefreshManaFlask = RefreshManaFlask;
}

}  // namespace qm
