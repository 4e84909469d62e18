/*
 * Builds and sends the "17:" change report. MarkReportCopy prepares each side, ChangeReportText
 * lays out the fields, and ChangeReportMessage splits the text into lines and writes keyed bytes
 * as decimals. SendChangeReport ties these together, using and then advancing the game's sequence
 * and key counters.
 */
#include "client/script/change_report.h"

#include <vector>

#include "client/script/text_expansion.h"
#include "shared/file_key.h"
#include "shared/logger.h"
#include "shared/net_error.h"

namespace qm {
namespace {

// Only the first occurrence, letter case counting.
void ReplaceFirst(std::string& text, const std::string& token, const std::string& by) {
  const auto at = text.find(token);
  if (at != std::string::npos) text.replace(at, token.size(), by);
}

// Value "5" with name "Timer" gives "%..5..Timer%".
std::string Mark(const std::string& value, const char* name) { return "%.." + value + ".." + name + "%"; }

std::vector<std::string> ReportLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // CR LF counts as one break, while a lone CR or LF each ends a line, so "a\r\n\nb" gives "a",
    // "" and "b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Trailing text without a break is kept; a text ending in a break adds no empty last line.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

std::string MarkReportCopy(const std::string& text, const GameState& g) {
  std::string out = text;
  ReplaceFirst(out, "%KillPlayer%", Mark(g.KillPlayer ? "1" : "0", "KillPlayer"));
  // The timers are unsigned on the wire.
  ReplaceFirst(out, "%Timer%", Mark(std::to_string(static_cast<std::uint32_t>(g.Timer)), "Timer"));
  ReplaceFirst(out, "%Timer2%", Mark(std::to_string(static_cast<std::uint32_t>(g.Timer2)), "Timer2"));
  ReplaceFirst(out, "%Timer3%", Mark(std::to_string(static_cast<std::uint32_t>(g.Timer3)), "Timer3"));
  return SubstEventProperties(out, true);
}

std::string ChangeReportText(std::int32_t evX, std::int32_t evY, std::int32_t page, std::int32_t line,
                             std::uint32_t sequence, const std::string& msgPrefix, const std::string& left,
                             const std::string& right) {
  return "chvar:" + std::to_string(evX) + "," + std::to_string(evY) + "," + std::to_string(page) + "," +
         std::to_string(line) + "," + std::to_string(sequence) + "," + msgPrefix + left + "," + right;
}

std::string ChangeReportMessage(const std::string& text, std::uint8_t key) {
  const std::vector<std::string> lines = ReportLines(text);
  std::size_t length = 0;
  // One byte per character plus one per line: lines "ab" and "c" give 5 bytes.
  for (const auto& l : lines) length += l.size() + 1;
  // Entry 0 stays 0 and the last line feed is left out: 0, then the text.
  std::vector<std::uint8_t> bytes(length, 0);
  TextToXorBytes(lines, bytes.data(), bytes.size(), key);
  std::string message = "17:";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A comma goes before every value but the first.
    if (i) message += ',';
    message += std::to_string(bytes[i]);
  }
  return message;
}

void SendChangeReport(GameState& g, std::int32_t evX, std::int32_t evY, std::int32_t page, std::int32_t line,
                      const std::string& left, const std::string& right) {
  const std::string text =
      ChangeReportText(evX, evY, page, line, g.RapportSequence.Value(), g.MsgPrefix, left, right);
  // The report carries the sequence value from before Advance.
  g.RapportSequence.Advance();
  const std::uint8_t key = g.Rapport.Next(!g.NameMap.empty());
  // Without a link the sequence and key have already moved on, but nothing is sent.
  if (!g.Link) return;
  try {
    g.Link->SendMsg(ChangeReportMessage(text, key));
  } catch (const NetError& e) {
    LogError(std::string("Envoi impossible : ") + e.what(), "ExecuteAssignment");
  }
}

}  // namespace qm
