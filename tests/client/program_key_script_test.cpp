// Keys played in from the environment: the entries read, the bad ones
// refused as a whole, the held frames and the key-down events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/play/key_script.h"
#include "client/state/game_state.h"
#include "client/state/key_state.h"

namespace qm {
namespace {

// Each case lists its presses as frame, key and held frames. One bad entry empties the whole
// script: a missing key, a trailing comma, frame 0, a key out of range, a hold of 0 or a letter.
TEST(KeyScriptTest, EntriesAndRefusalsAsTable) {
  struct Case {
    const char* text;
    std::vector<std::vector<int>> presses;  // frame, key, frames
  };
  for (const Case& k : std::vector<Case>{
           {"120:27", {{120, 27, 1}}},
           {"120:27,140:13x3,200:274x60", {{120, 27, 1}, {140, 13, 3}, {200, 274, 60}}},
           {nullptr, {}},
           {"", {}},
           {"120", {}},
           {"120:27,", {}},
           {"0:27", {}},
           {"10:-1", {}},
           {"10:400", {}},
           {"10:27x0", {}},
           {"10:a", {}},
           {"10:27,11:b", {}},
       }) {
    const KeyScript s = ParseKeyScript(k.text);
    std::vector<std::vector<int>> got;
    for (const KeyPress& p : s.Presses)
      got.push_back({static_cast<int>(p.Frame), p.Key, static_cast<int>(p.Frames)});
    EXPECT_EQ(got, k.presses) << (k.text ? k.text : "(none)");
  }
}

TEST(KeyScriptTest, KeysAreHeldForTheirFramesAndPressedOnce) {
  // Key 27 is pressed at frame 5 for one frame, and 274 from frame 6 for three frames, so frames 4
  // to 9 give the held pairs checked below.
  const KeyScript s = ParseKeyScript("5:27,6:274x3");
  GameState g;
  std::vector<std::string> events;
  auto handle = [&](const SDL_Event& e) {
    events.push_back(std::to_string(e.type == SDL_KEYDOWN) + ":" + std::to_string(e.key.keysym.sym));
  };
  std::vector<std::string> held;
  for (std::uint32_t f = 4; f <= 9; ++f) {
    // Cleared before each frame, so held shows only what the script sets in that frame.
    g.KeyState.fill(0);
    PlayKeyScript(s, f, g, handle);
    held.push_back(std::to_string(KeyHeld(g, 27)) + std::to_string(KeyHeld(g, 274)));
  }
  EXPECT_EQ(held, (std::vector<std::string>{"00", "10", "01", "01", "01", "00"}));
  // Each press sends its key-down event once, in its first frame, however long it is held.
  EXPECT_EQ(events, (std::vector<std::string>{"1:27", "1:274"}));
}

TEST(KeyScriptTest, PrintableKeysTypeTheirCharacter) {
  const KeyScript s = ParseKeyScript("1:47,2:109,3:32,4:273,5:127");
  GameState g;
  std::vector<int> typed;
  for (std::uint32_t f = 1; f <= 5; ++f)
    PlayKeyScript(s, f, g, [&](const SDL_Event& e) { typed.push_back(e.key.keysym.unicode); });
  // 47, 109 and 32 give their characters; 273 and 127 give 0.
  EXPECT_EQ(typed, (std::vector<int>{'/', 'm', ' ', 0, 0}));
}

}  // namespace
}  // namespace qm
