// The change report "17:": what a script changed, told to the server as the
// script's own text of the assignment (the server evaluates it itself), with
// the values only the client knows written into it, the event, page and line
// that made the change and the report's sequence value. The text goes on the
// wire as decimal byte values after a one-byte key transform.
#pragma once

#include <cstdint>
#include <string>

#include "client/state/game_state.h"

namespace qm {

// The report copy of one side of an assignment: the first "%KillPlayer%",
// "%Timer%", "%Timer2%" and "%Timer3%" become "%.." + value + "..Name%",
// then every event-property token takes its report form.
std::string MarkReportCopy(const std::string& text, const GameState& g);

// "chvar:" + evX + "," + evY + "," + page + "," + line + "," + sequence + ","
// + msgPrefix + left + "," + right.
std::string ChangeReportText(std::int32_t evX, std::int32_t evY, std::int32_t page, std::int32_t line,
                             std::uint32_t sequence, const std::string& msgPrefix, const std::string& left,
                             const std::string& right);

// "17:" + the bytes 0, then each character of the text xor `key`, in
// decimal, separated by ",". The text passes through a list of lines first:
// CR, LF and CR LF all become one line feed.
std::string ChangeReportMessage(const std::string& text, std::uint8_t key);

// Builds the report with the current sequence value, advances the counters,
// takes the next key and sends it. A failed send is logged; the poll step
// meets the broken link next.
void SendChangeReport(GameState& g, std::int32_t evX, std::int32_t evY, std::int32_t page, std::int32_t line,
                      const std::string& left, const std::string& right);

}  // namespace qm
