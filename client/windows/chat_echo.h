// The echo of a line said aloud in the message log.
#pragma once

#include <string>
#include <vector>

namespace qm {

struct GameState;

// The echo of a said line: redrawn into the message-log window when one is
// on screen; otherwise added to the history in pieces of 66 characters, the
// oldest line dropped whenever the history holds more than chatLines.
void EchoSaidLine(GameState& g, const std::string& echo);
void AddEchoPieces(std::vector<std::string>& history, int chatLines, const std::string& echo);

}  // namespace qm
