/*
 * Routes each window service through its hook in WindowHooks when one is set; otherwise the real
 * routine runs over the global Game. Link calls in the fallbacks (send, raw read, player data) run
 * inside Guarded, so a thrown std::exception is logged instead of reaching the window code. The
 * status refreshes have no fallback, and the key-table shift has no hook.
 */
#include "client/windows/window_services.h"

#include <exception>
#include <vector>

#include "client/link/player_info.h"
#include "client/link/poll_step.h"
#include "client/scene/event_pages.h"
#include "client/state/data_tables.h"
#include "client/state/game_state.h"
#include "client/state/sound.h"
#include "shared/logger.h"

namespace qm {

WindowServices WindowHooks;

namespace {

// A request that fails leaves the game running: the poll step notices a
// broken link and counts it.
template <class F>
void Guarded(const char* area, F&& f) {
  // Only std::exception and its subclasses are caught; anything else still propagates.
  try {
    f();
  } catch (const std::exception& e) {
    LogError(e.what(), area);
  }
}

}  // namespace

void WindowSound(const std::string& name, int channel) {
  if (WindowHooks.PlaySound) return WindowHooks.PlaySound(name, channel);
  PlaySound(name, channel, 0);
}

void WindowSend(const std::string& text) {
  if (WindowHooks.Send) return WindowHooks.Send(text);
  Guarded("Fenetres", [&] {
    // With no link, the message is dropped.
    if (Game.Link) Game.Link->SendMsg(text);
  });
}

void WindowPollServer() {
  if (WindowHooks.PollServer) return WindowHooks.PollServer();
  PollServer(Game);
}

void WindowReadRaw(std::size_t n) {
  if (WindowHooks.ReadRaw) return WindowHooks.ReadRaw(n);
  Guarded("Fenetres", [&] {
    if (!Game.Link) return;
    // The bytes go to a scratch buffer and are thrown away; the read only consumes them from the
    // link.
    std::vector<unsigned char> bytes(n);
    Game.Link->ReadExact(bytes.data(), n);
  });
}

void WindowReadPlayerInfo() {
  if (WindowHooks.ReadPlayerInfo) return WindowHooks.ReadPlayerInfo();
  Guarded("Fenetres", [] { ReadPlayerInfo(Game); });
}

void WindowRefreshEvents() {
  if (WindowHooks.RefreshEvents) return WindowHooks.RefreshEvents();
  RefreshEvents();
}

void WindowDelay(std::uint32_t ms) {
  if (WindowHooks.Delay) return WindowHooks.Delay(ms);
  GameClock(Game).Delay(ms);
}

void WindowRefreshStatus() {
  if (WindowHooks.RefreshStatus) WindowHooks.RefreshStatus();
}
void WindowRefreshHealthFlask() {
  if (WindowHooks.RefreshHealthFlask) WindowHooks.RefreshHealthFlask();
}
void WindowRefreshManaFlask() {
  if (WindowHooks.RefreshManaFlask) WindowHooks.RefreshManaFlask();
}


bool WindowReloadObjets() {
  if (WindowHooks.ReloadObjets) return WindowHooks.ReloadObjets();
  // Without a hook, the result comes from the game's own reload.
  return ReloadObjets();
}

void WindowShiftKeyTable(std::uint8_t delta) {
  // This has no hook, so a hook-driven setup still needs a real link for the shift.
  if (Game.Link) Game.Link->ShiftKeyTable(delta);
}

}  // namespace qm
