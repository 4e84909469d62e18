/*
 * Cuts argument text out of raw script lines at fixed offsets around the first bracket, quote or
 * prompt marker. Nothing is expanded or trimmed. Each cutter returns the empty text when one of
 * its markers is missing, and Range turns any reversed or out-of-line span into the empty text as
 * well.
 */
#include "client/script/script_arguments.h"

namespace qm {
namespace {

constexpr auto npos = std::string_view::npos;

// [from, to) of the line, empty when the range is empty or starts outside it.
std::string Range(std::string_view line, std::size_t from, std::size_t to) {
  // This check serves every cutter: a closing mark found before the opening one, or an opening at
  // the line's very end, gives the empty text instead of a wrapped length.
  if (from >= line.size() || to <= from) return {};
  return std::string(line.substr(from, to - from));
}

}  // namespace

std::string BracketArgument(std::string_view line) {
  const auto open = line.find('('), close = line.find(')');
  if (open == npos || close == npos) return {};
  return Range(line, open + 1, close);
}

std::string ShortArgument(std::string_view line) {
  const auto open = line.find('('), close = line.find(')');
  // The close < 1 test keeps close - 1 from wrapping when ")" is the first character of the line.
  if (open == npos || close == npos || close < 1) return {};
  return Range(line, open + 2, close - 1);
}

std::string LongArgument(std::string_view line) {
  const auto open = line.find('('), close = line.find(')');
  if (open == npos || close == npos) return {};
  return Range(line, open + 2, close);
}

std::string MessageArgument(std::string_view line) {
  const auto quote = line.find('\'');
  if (quote == npos || line.size() < 2) return {};
  // For Message('Bonjour') the quote is at 8 and the size is 18, so the span [9, 16) leaves out
  // the quote and the closing "')".
  return Range(line, quote + 1, line.size() - 2);
}

std::string QuestionArgument(std::string_view line) {
  const auto open = line.find("('"), close = line.find("')");
  if (open == npos || close == npos) return {};
  return Range(line, open + 2, close);
}

std::vector<std::string> CallFields(std::string_view line, int count) {
  std::vector<std::string> fields(count > 0 ? static_cast<std::size_t>(count) : 0);
  const auto open = line.find('(');
  if (open == npos || fields.empty()) return fields;
  std::string_view rest = line.substr(open + 1);
  // For Teleport(map,x,y) with count 3, "map" and "x" are cut at commas and "y)" is left for the
  // last slot. A line with too few commas returns early, and its later slots stay empty.
  for (std::size_t k = 0; k + 1 < fields.size(); ++k) {
    const auto comma = rest.find(',');
    if (comma == npos) {
      fields[k] = std::string(rest);
      return fields;
    }
    fields[k] = std::string(rest.substr(0, comma));
    rest = rest.substr(comma + 1);
  }
  if (!rest.empty()) fields.back() = std::string(rest.substr(0, rest.size() - 1));
  return fields;
}

std::string PromptToken(std::string_view line) {
  static constexpr std::string_view kOpen = "InputString(";
  const auto start = line.find(kOpen);
  if (start == npos) return {};
  const auto close = line.find("')", start + kOpen.size());
  if (close == npos) return {};
  // The token keeps both markers: for InputString('Nom'), start 0 and close 16 give all 18
  // characters.
  return std::string(line.substr(start, close + 2 - start));
}

std::string PromptText(std::string_view line) {
  static constexpr std::string_view kOpen = "InputString(";
  const auto start = line.find(kOpen);
  if (start == npos) return {};
  const auto from = start + kOpen.size() + 1;  // the opening quote skipped
  const auto close = line.find("')", start + kOpen.size());
  if (close == npos) return {};
  // For InputString('Nom') the span [13, 16) gives Nom.
  return Range(line, from, close);
}

}  // namespace qm
