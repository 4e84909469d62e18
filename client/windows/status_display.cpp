#include "client/windows/status_display.h"

#include "client/play/program_state.h"
#include "client/windows/chat_bar.h"
#include "client/windows/flasks.h"
#include "client/windows/status_panel.h"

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

}  // namespace qm
