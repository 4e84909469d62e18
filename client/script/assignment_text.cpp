/*
 * Splits assignment lines into pieces and works out their values. Each splitter gives an empty
 * string instead of an out-of-range piece when its separator is missing. ParseIndexRange turns an
 * index text into a range clamped to an array's slots, and AssignedValue expands variables before
 * it evaluates.
 */
#include "client/script/assignment_text.h"

#include <algorithm>

#include "client/script/expression.h"
#include "client/script/text_expansion.h"

namespace qm {

std::string TextBefore(std::string_view text, char c) {
  const auto at = text.find(c);
  return at == std::string_view::npos ? std::string() : std::string(text.substr(0, at));
}

std::string TextAfter(std::string_view text, char c) {
  const auto at = text.find(c);
  // at + 1 is at most the size, so a `c` in last place gives "" and not an out-of-range substring.
  return at == std::string_view::npos ? std::string() : std::string(text.substr(at + 1));
}

std::string WithoutLast(std::string_view text) {
  return text.empty() ? std::string() : std::string(text.substr(0, text.size() - 1));
}

std::string IndexText(std::string_view left, bool toClosingBracket) {
  const auto open = left.find('[');
  if (open == std::string_view::npos) return {};
  const std::string_view rest = left.substr(open + 1);
  // With no "]", find gives npos and the whole rest is taken.
  if (toClosingBracket) return std::string(rest.substr(0, rest.find(']')));
  return WithoutLast(rest);
}

IndexRange ParseIndexRange(std::string_view text, int last) {
  std::int64_t a = 0, b = 0;
  if (const auto dots = text.find(".."); dots != std::string_view::npos) {
    a = WholeNumber(text.substr(0, dots));
    b = WholeNumber(text.substr(dots + 2));
  } else {
    a = b = WholeNumber(text);
  }
  // First is clamped to last + 1 and Last to -1, so a start past the array gives First > Last.
  // With last 9, "12" gives 10..9 (nothing), "3..20" gives 3..9 and "-5" gives 0..-1.
  return {static_cast<int>(std::clamp<std::int64_t>(a, 0, last + 1LL)),
          static_cast<int>(std::clamp<std::int64_t>(b, -1, last))};
}

std::int64_t AssignedValue(const std::string& right) {
  std::uint8_t err = 0;
  return AssignedValue(right, err);
}

std::int64_t AssignedValue(const std::string& right, std::uint8_t& err) {
  std::uint8_t pos = 0;
  // The cut to 255 applies after expansion; the parse position is not used.
  return TruncateToInt64(EvalueExpression(SubstituteVariables(right).substr(0, 255), err, pos));
}

}  // namespace qm
