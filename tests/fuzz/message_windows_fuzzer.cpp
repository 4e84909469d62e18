// The message windows fed the texts a server or a script hands them: each
// input line opens one window or adds one notice, by its first byte: 'M'
// the script's message box, 'Q' the question box with its options, 'P' the
// text prompt, 'A' a line added to the message history, 'L' a kept log
// window; any other line is a server notice (ShowServerMessage). The first
// input byte sets the log's mode: bit 0 keeps the log on screen (F1), bit 1
// gives it 22 lines. Every window is drawn to a dummy screen as it opens and
// once more at the end. Building a window costs far more than anything else
// here, so an input opens at most two (further window lines are skipped);
// history lines are not counted.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/game/room_links.h"
#include "client/play/program_state.h"
#include "client/state/game_state.h"
#include "client/windows/input_string.h"
#include "client/windows/message_history.h"
#include "client/windows/message_log.h"
#include "client/windows/question_box.h"
#include "client/windows/script_message.h"
#include "client/windows/window_state.h"
#include "tests/fuzz/fuzz_display.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/server/in_process_client.h"

namespace {
constexpr int kMaxWindows = 2;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static qm::fuzz::Display display;
  if (size == 0) return 0;
  qm::test::ResetClientGlobals();
  qm::Game.AppDir = qm::fuzz::FreshFolder();
  qm::Game.Clk = &qm::fuzz::FuzzClock();
  qm::InstallRoomLinks();
  display.Use();
  qm::Game.KeepServerMessages = (data[0] & 1) != 0;
  qm::Game.ChatLines = (data[0] & 2) != 0 ? 22 : 5;

  int windows = 0;
  for (const std::string& line : qm::fuzz::SplitAt(qm::fuzz::AsText(data + 1, size - 1), '\n')) {
    const std::string text = line.empty() ? line : line.substr(1);
    const char kind = line.empty() ? '\0' : line[0];
    if (kind != 'A' && ++windows > kMaxWindows) continue;
    switch (kind) {
      case 'M': qm::AddToEngine(new qm::TMessage(text)); break;
      case 'Q': qm::AddToEngine(new qm::TInputQuery(text)); break;
      case 'P': qm::AddToEngine(new qm::TInputString(text)); break;
      case 'A': qm::AddMessageText(text); break;
      case 'L':
        if (qm::TSprite* old = qm::Program.ServMessageWindow.get()) old->Kill();
        qm::Program.ServMessageWindow = qm::AddToEngine(new qm::TServMessage(text, 0));
        break;
      default: qm::ShowServerMessage(line); break;
    }
    qm::fuzz::Display::Frame();
  }
  qm::fuzz::Display::Frame();
  display.Release();
  qm::test::ResetClientGlobals();
  return 0;
}
