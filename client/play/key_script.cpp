/*
 * Plays scripted key presses into the client, frame by frame. ParseKeyScript turns the
 * QM_KEY_SCRIPT text into a list of presses, and any bad entry yields an empty script.
 * PlayKeyScript is called once per frame. It first marks every press that covers the frame as held
 * in the key array, then hands a key-down event to the handler for each press that starts on that
 * frame.
 */
#include "client/play/key_script.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "client/state/game_state.h"
#include "client/state/key_state.h"
#include "shared/ini_file.h"

namespace qm {
namespace {

std::optional<int> Number(const std::string& text) { return ParseDecimal(text); }

// The key symbols of printable ASCII equal their characters.
constexpr int kFirstTypedKey = 32, kLastTypedKey = 126;

}  // namespace

// "5:119x3,10:32" holds key 119 over frames 5 to 7 and key 32 on frame 10. A null text gives an
// empty script; an empty text gives an entry with no colon, and so also an empty script.
KeyScript ParseKeyScript(const char* text) {
  KeyScript script;
  if (!text) return script;
  const std::string all = text;
  std::size_t from = 0;
  while (from <= all.size()) {
    const std::size_t comma = std::min(all.find(',', from), all.size());
    const std::string entry = all.substr(from, comma - from);
    const std::size_t colon = entry.find(':');
    // One malformed entry discards every entry parsed so far.
    if (colon == std::string::npos) return {};
    std::string key = entry.substr(colon + 1);
    std::string frames = "1";
    // Whatever follows the "x" is the frame count; with no "x", the count is 1.
    if (const std::size_t x = key.find('x'); x != std::string::npos) {
      frames = key.substr(x + 1);
      key = key.substr(0, x);
    }
    const auto f = Number(entry.substr(0, colon));
    const auto k = Number(key);
    const auto n = Number(frames);
    if (!f || !k || !n || *f < 1 ||  *k < 0 || *k > kMaxKeyCode || *n < 1 || *n > 100000) return {};
    script.Presses.push_back({static_cast<std::uint32_t>(*f), static_cast<int>(*k), static_cast<std::uint32_t>(*n)});
    from = comma + 1;
  }
  return script;
}

KeyScript KeyScriptFromEnvironment() { return ParseKeyScript(std::getenv("QM_KEY_SCRIPT")); }

void PlayKeyScript(const KeyScript& script, std::uint32_t frame, GameState& g,
                   const std::function<void(const SDL_Event&)>& handle) {
  for (const KeyPress& p : script.Presses)
    if (frame >= p.Frame && frame - p.Frame < p.Frames) SetKey(g, p.Key, 1);
  for (const KeyPress& p : script.Presses) {
    if (p.Frame != frame || !handle) continue;
    // The event is zeroed, so every field not set below is 0.
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = static_cast<SDLKey>(p.Key);
    // Printable keys type their own character, so scripts can write chat lines.
    if (p.Key >= kFirstTypedKey && p.Key <= kLastTypedKey) event.key.keysym.unicode = static_cast<Uint16>(p.Key);
    handle(event);
  }
}

}  // namespace qm
