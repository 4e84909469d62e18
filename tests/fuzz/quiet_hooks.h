// Hooks that go nowhere, for the targets that run the dispatcher or the
// windows without a server behind them: nothing sent, no sound, no refresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/game/dispatcher.h"
#include "client/windows/window_services.h"

namespace qm::fuzz {

// The dispatcher's sends, reads and refreshes on `s`; its other services stay.
inline void Quiet(DispatchServices& s) {
  s.Send = [](const std::string&) {};
  s.ReadPlayerInfo = [] {};
  s.RefreshEvents = [] {};
  s.RefreshHealthFlask = [] {};
  s.RefreshManaFlask = [] {};
  s.RefreshStatus = [] {};
  s.ShowServerMessage = [](const std::string&) {};
}

inline DispatchServices QuietServices() {
  DispatchServices s;
  Quiet(s);
  return s;
}

// The windows' sounds, sends, reads, waits and refreshes.
inline void QuietWindows() {
  WindowServices& w = WindowHooks;
  w.PlaySound = [](const std::string&, int) {};
  w.Send = [](const std::string&) {};
  w.PollServer = [] {};
  w.ReadRaw = [](std::size_t) {};
  w.ReadPlayerInfo = [] {};
  w.RefreshEvents = [] {};
  w.Delay = [](std::uint32_t) {};
  w.RefreshStatus = [] {};
  w.RefreshHealthFlask = [] {};
  w.RefreshManaFlask = [] {};
}

}  // namespace qm::fuzz
