// What the game windows call outside their room. An empty entry falls back
// to the real routine over the game state (sound, send, poll, player data,
// event pages, pause); the refreshes of the status display and the windows
// of later parts are skipped until someone sets them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qm {

class TSprite;

struct WindowServices {
  // One play of a sound file on a channel.
  std::function<void(const std::string& name, int channel)> PlaySound;
  // One message to the server; a failed send is logged (the poll notices the link).
  std::function<void(const std::string& text)> Send;
  // Lets an outstanding poll answer in before a request.
  std::function<void()> PollServer;
  // Reads exactly n raw bytes that follow a request (the sort's answer).
  std::function<void(std::size_t n)> ReadRaw;
  std::function<void()> ReadPlayerInfo;
  std::function<void()> RefreshEvents;
  std::function<void(std::uint32_t ms)> Delay;

  // The status display: panel, health flask, mana flask (when they exist).
  std::function<void()> RefreshStatus;
  std::function<void()> RefreshHealthFlask;
  std::function<void()> RefreshManaFlask;

  // Windows of later parts, created and added by the hook (which sets their
  // open flag and keeps the window): the spell list, the character sheet,
  // the equip comparison of an inventory slot. (The spell target cursor is
  // ControlServices.OpenSpellTarget, shared with the quick keys.)
  std::function<void()> OpenMagieMenu;
  std::function<void()> OpenStatsMenu;
  std::function<void(int slot)> OpenInvEquip;

  // The object table compared with the server's copy and read again before
  // an equip; false when that failed (the old table stays).
  std::function<bool()> ReloadObjets;
};

extern WindowServices WindowHooks;

// The routines above, each through its hook or its fallback.
void WindowSound(const std::string& name, int channel);
void WindowSend(const std::string& text);
void WindowPollServer();
void WindowReadRaw(std::size_t n);
void WindowReadPlayerInfo();
void WindowRefreshEvents();
void WindowDelay(std::uint32_t ms);
void WindowRefreshStatus();
void WindowRefreshHealthFlask();
void WindowRefreshManaFlask();
bool WindowReloadObjets();
// The wire table shifted after a request that moves it; nothing without a link.
void WindowShiftKeyTable(std::uint8_t delta);

// The cursor sounds.
inline constexpr const char* kCursorSound = "Sound\\Cursor1.wav";
inline constexpr const char* kConfirmSound = "Sound\\Item1.wav";

}  // namespace qm
