// Keys played into the client at given frames, for the world tests and
// recorded demonstrations: set from the environment like the frame capture.
//   QM_KEY_SCRIPT=<frame>:<key>[x<frames>][,...]
// At <frame> a key-down event of the key symbol is handled as if typed, and
// the key reads as held in the client's key array for <frames> frames (1
// when not given). A printable ASCII key also types its character (its key
// symbol is that character: lower-case letters, digits, space, '/').
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <SDL.h>

namespace qm {

struct GameState;

struct KeyPress {
  std::uint32_t Frame = 0;
  int Key = 0;
  std::uint32_t Frames = 1;
};

struct KeyScript {
  std::vector<KeyPress> Presses;
  bool Active() const { return !Presses.empty(); }
};

// The script the text asks for; a text that is not made of such entries (or
// a key outside the key array) gives no script at all.
KeyScript ParseKeyScript(const char* text);
KeyScript KeyScriptFromEnvironment();

// For the frame: every key held at that frame set in the key array, then a
// key-down event handed to `handle` for each press that starts there.
void PlayKeyScript(const KeyScript& script, std::uint32_t frame, GameState& g,
                   const std::function<void(const SDL_Event&)>& handle);

}  // namespace qm
