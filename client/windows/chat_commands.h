// The chat commands: a line typed into the chat line that begins with "/".
// The command word is the text before the first blank, compared exactly.
#pragma once

#include <string>

namespace qm {

struct GameState;

// Lets an outstanding poll answer in, then runs the command of the line; a
// word that is no command does nothing.
void GereCommandeChat(GameState& g, const std::string& line);
void GereCommandeChat(const std::string& line);

// The argument forms: the text after the first blank (the whole line when it
// has none), the same or empty, and the rest with blanks and control
// characters trimmed at both ends and every run of blanks reduced to one.
std::string RestOf(const std::string& line);
std::string RestOrEmpty(const std::string& line);
std::string CleanText(const std::string& text);
// Blanks and control characters removed at both ends.
std::string TrimText(const std::string& text);

}  // namespace qm
