// The pieces of a script run that the interpreter's loop calls: one command
// line, one assignment line, the end of a script, and the sends and window
// openings they share.
#pragma once

#include <cstdint>
#include <string>

namespace qm {

class TSprite;

// Runs the command line `line` (index i) whose first eight characters are
// `key`; returns the index of the next line to run (past the last line:
// the script ends).
std::int32_t RunCommand(const std::string& key, const std::string& line, std::int32_t i);

// Routes an assignment line to the assignment executor or the event
// property setter.
void RunAssignment(const std::string& line, std::int32_t i);

// The assignment executor for the running script's page and line.
bool CallAssignment(std::int32_t i, const std::string& left, const std::string& right);

// The end-of-script steps.
void EndOfScript();

// Sends a message over the game state's connection; a failure is logged and
// left to the poll step, which meets the broken link next.
void ScriptSend(const std::string& text);

// Adds a window made by a hook to the engine; false when none was made
// (the hook is missing or there is no engine).
bool AddWindow(TSprite* window);

}  // namespace qm
