/*
 * Hands the echo of a said line to the message-log window when one is on screen, or else splits it
 * into history entries. Each push adds the new entry first and then drops the single oldest one
 * once the history is longer than chatLines.
 */
#include "client/windows/chat_echo.h"

#include "client/play/program_state.h"
#include "client/state/game_state.h"
#include "client/windows/chat_line.h"
#include "client/windows/message_log.h"
#include "client/windows/window_state.h"

namespace qm {
namespace {

void Push(std::vector<std::string>& history, int chatLines, std::string line) {
  history.push_back(std::move(line));
  if (static_cast<long long>(history.size()) > chatLines) history.erase(history.begin());
}

}  // namespace

void AddEchoPieces(std::vector<std::string>& history, int chatLines, const std::string& echo) {
  std::size_t from = 0;
  // Pieces are cut while more than 66 characters remain, so a 150-character echo becomes entries
  // of 66, 66 and 18 characters, and an empty echo still pushes one empty entry.
  while (echo.size() - from > kEchoPiece) {
    Push(history, chatLines, echo.substr(from, kEchoPiece));
    from += kEchoPiece;
  }
  Push(history, chatLines, echo.substr(from));
}

void EchoSaidLine(GameState& g, const std::string& echo) {
  if (auto* log = dynamic_cast<TServMessage*>(Program.ServMessageWindow.get())) {
    log->Refresh(echo);
    return;
  }
  AddEchoPieces(Windows.ChatHistory, g.ChatLines, echo);
}

}  // namespace qm
