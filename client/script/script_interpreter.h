// The event-script interpreter: runs a page's lines one after the other in a
// loop until a line opens a window or starts a wait, and resumes the script
// once that wait is over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/script/script_state.h"

namespace qm {

// A script runs now or waits: no other script may start.
bool ScriptBusy();

// Runs the script `lines` of page `page` of the event on cell (x, y) from
// line i: until a wait starts, Quitter is set or the script ends. Refused
// (logged) while another script runs or waits, unless it is that script
// going on.
void ExecuteScript(std::int32_t x, std::int32_t y, std::int32_t page, ScriptLineList lines, std::int32_t i);
// Starts a page's script from its first line: the script takes its own copy
// of the lines.
void StartScript(std::int32_t x, std::int32_t y, std::int32_t page, const std::vector<std::string>& lines);

// The resume check: when the wait of the suspended script is over, the
// script goes on (at the line after the one it waited on, or at that same
// line after a prompt).
void ReprendScript();

// Whether the wait `kind` is over now.
bool WaitOver(std::int32_t kind);

}  // namespace qm
