// What a script line changes: assignments to the player's values, the script
// arrays and the server variables, the object, spell, skin and monster
// commands (each reported to the server with "17:"), and assignments to the
// properties of the map's events (local only).
#pragma once

#include <cstdint>
#include <string>

namespace qm {

// One assignment left=right, or one command line (left = the whole line,
// right = empty), of the page `page` of the event on cell (evX, evY), line
// `line`. The right side is passed as the script wrote it. True when the
// change report was sent (the script changed state the server keeps).
bool ExecuteAssignment(std::int32_t evX, std::int32_t evY, std::int32_t page, std::int32_t line,
                       const std::string& left, const std::string& right);

// "%" + event name + "." + property + "%" = right, the right side already
// expanded: changes the first event of the current map that bears the name.
void SetEventProperty(const std::string& left, const std::string& right);

}  // namespace qm
