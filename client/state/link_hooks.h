// The routines of later parts that the server link calls: each is empty until
// its part sets it at start-up, and an empty hook is skipped.
#pragma once

#include <functional>
#include <string>

namespace qm {

struct LinkHooks {
  // The dispatcher: applies the answer in the game state's RecvBuffer and
  // leaves it empty.
  std::function<void()> GereMsg;
  // Right before a poll answer is dispatched: snow flakes on a snowy map, the
  // attack count and the kill flag of the controls reset.
  std::function<void()> BeforePollAnswer;
  // Right after a poll answer is dispatched: the forced run of the event
  // engine, then the sort of the sprites.
  std::function<void()> AfterPollAnswer;
  // The map load of the login: loads the map named by the text; sets Quitter
  // on failure.
  std::function<void(const std::string& mapText)> Readmap;
  // After a successful player-info read: refresh of the status panel when it exists.
  std::function<void()> RefreshStatus;
};

}  // namespace qm
