// What the script interpreter and the boxes it opens tell each other: the
// answers a question box and a text prompt hand back, the routines that
// create the boxes (set by the windows at start-up), and the notice that a
// box the script waits for has closed (set by the interpreter).
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qm {

class TSprite;

struct ScriptWindowHooks {
  // The option chosen in the last question box ('' when none, and when the
  // box closed without a choice).
  std::string QueryAnswer;
  // The text typed at the last prompt; none while there is none.
  std::optional<std::string> InputStringAnswer;

  // New boxes, not yet added to the engine (null: the windows are not in).
  // The message box TMessage and the question box TInputQuery (which adds
  // its own cursor and sets InputMode) take the expanded script text; the
  // prompt TInputString takes its prompt text.
  std::function<TSprite*(const std::string& text)> NewMessage;
  std::function<TSprite*(const std::string& text)> NewInputQuery;
  std::function<TSprite*(const std::string& prompt)> NewInputString;
  // A new message-log window with a text and a lifetime in frames (0: none),
  // not yet added; and the one way to put a notice in front of the player.
  std::function<TSprite*(const std::string& text, int lifetime)> NewServMessage;
  std::function<void(const std::string& text)> ShowServerMessage;

  // Called by a message box, a question box or a prompt right after it
  // closed (ScriptWaitSprite cleared, InputMode cleared, the answer stored).
  std::function<void()> WindowClosed;
};

extern ScriptWindowHooks ScriptWindows;

// The closing notice, when the interpreter set one.
inline void NotifyScriptWindowClosed() {
  if (ScriptWindows.WindowClosed) ScriptWindows.WindowClosed();
}

}  // namespace qm
