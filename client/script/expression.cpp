/*
 * Evaluates script arithmetic by splitting ranges recursively. EvalueExpression cuts the text,
 * drops its blanks and passes the 1-based range to Evaluator::Value. Value splits at the rightmost
 * loosest operator outside parentheses and evaluates the right side before the left. The first
 * failure met in that order goes into the caller's ErrCode and ErrPos and ends the evaluation.
 * TruncateToInt64 shares the same 64-bit bound, while ReadWholeNumber and WholeNumber parse strict
 * decimal integers, the latter throwing ConversionError.
 */
#include "client/script/expression.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace qm {
namespace {

// Characters beyond this count are dropped before blanks are removed, so blanks count towards it.
constexpr std::size_t kMaxExpressionLength = 255;
// 2^63: the first value beyond the signed 64-bit range.
constexpr double kInt64Bound = 9223372036854775808.0;

// Holds references to the caller's ErrCode and ErrPos, so Fail writes straight into them.
struct Evaluator {
  const std::string& text;
  std::uint8_t& code;
  std::uint8_t& pos;

  // Positions are 1-based, as reported.
  char At(int i) const { return text[static_cast<std::size_t>(i - 1)]; }

  // Returns false so that a failing step can end with a single return Fail(...).
  bool Fail(std::uint8_t c, int p) {
    code = c;
    pos = static_cast<std::uint8_t>(p);
    return false;
  }

  // A larger level binds more loosely. Digits and other characters get 0, which can never beat the
  // starting best of 0.
  static int Level(char c) {
    if (c == '+' || c == '-') return 2;
    if (c == '*' || c == '/') return 1;
    return 0;
  }

  // A run of digits and points as a decimal number; 0 when it is none.
  static double Number(const std::string& digits) {
    int points = 0;
    for (char c : digits) points += c == '.' ? 1 : 0;
    // strtod would read "1.2.3" as 1.2; counting the points makes it 0 instead, and "5." still
    // reads as 5.
    if (points > 1 || digits == ".") return 0;
    return std::strtod(digits.c_str(), nullptr);
  }

  // The value of the range [first, last]; false on an error (code set).
  bool Value(int first, int last, double& out) {
    // Reached by a trailing operator: in "3+" the right range is [3,2], giving code 5 at position
    // 3.
    if (first > last) return Fail(kExprEmptyOperand, first);

    // The split: the rightmost operator of the loosest level outside parentheses.
    int split = 0;
    int best = 0;
    // With a strict comparison, only the rightmost operator of a level is kept. In "8-3-2" the
    // split is position 4, so (8-3)-2 gives 3.
    for (int i = last; i >= first; --i) {
      const char c = At(i);
      if (c == ')') {
        int depth = 1;
        // Walks back to the matching "(" so operators inside the group are ignored; running past
        // first means the ")" has no partner.
        while (depth > 0) {
          --i;
          if (i < first) return Fail(kExprCloseWithoutOpen, first);
          if (At(i) == ')') ++depth;
          if (At(i) == '(') --depth;
        }
        continue;
      }
      // A matched "(" is always consumed by the skip above, so any "(" met here is unmatched.
      if (c == '(') return Fail(kExprOpenWithoutClose, last);
      const int level = Level(c);
      if (level > best) {
        best = level;
        split = i;
      }
    }

    // Positions start at 1, so 0 means no operator was found.
    if (split != 0) {
      // The right operand first: its error is the one reported.
      double right = 0;
      if (!Value(split + 1, last, right)) return false;
      const char op = At(split);
      // Only a "-" at the very start is unary. "-2*3" splits at position 1 and gives -6, but
      // "2*-3" splits at the "-" and then fails with an empty operand at position 3.
      if (op == '-' && split == first) {
        out = -right;
        return true;
      }
      // Checked before the left side is evaluated, so the left side's errors go unreported here.
      if (op == '/' && right == 0) return Fail(kExprDivisionByZero, split);
      double left = 0;
      if (!Value(first, split - 1, left)) return false;
      switch (op) {
        case '+': out = left + right; break;
        case '-': out = left - right; break;
        case '*': out = left * right; break;
        default: out = left / right; break;
      }
      return true;
    }

    // With no operator, the range is a whole group or a number. In "(2)3" the closing check fails
    // with code 3 at position 4.
    if (At(first) == '(') {
      if (At(last) != ')') return Fail(kExprBadCharacter, last);
      return Value(first + 1, last - 1, out);
    }
    for (int i = first; i <= last; ++i) {
      const char c = At(i);
      if (!(c == '.' || (c >= '0' && c <= '9'))) return Fail(kExprBadCharacter, i);
    }
    // Positions are 1-based while substr counts from 0.
    out = Number(text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
    return true;
  }
};

}  // namespace

double EvalueExpression(const std::string& expr, std::uint8_t& ErrCode, std::uint8_t& ErrPos) {
  std::string text;
  // An empty text gives the range [1,0], which fails with an empty operand at position 1.
  const std::size_t n = expr.size() < kMaxExpressionLength ? expr.size() : kMaxExpressionLength;
  text.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (expr[i] != ' ') text.push_back(expr[i]);
  }
  ErrCode = kExprOk;
  Evaluator ev{text, ErrCode, ErrPos};
  double result = 0;
  if (!ev.Value(1, static_cast<int>(text.size()), result)) return 0;
  // A value no caller can cut to a whole number is a failure, not a trap.
  if (!std::isfinite(result) || result >= kInt64Bound || result < -kInt64Bound) {
    ErrCode = kExprOutOfRange;
    ErrPos = 1;
    return 0;
  }
  return result;
}

// The error is discarded, so a result of 0 cannot be told apart from a failure.
double EvalueExpression(const std::string& expr) {
  std::uint8_t code = 0, pos = 0;
  return EvalueExpression(expr, code, pos);
}

std::int64_t TruncateToInt64(double value) {
  if (!std::isfinite(value) || value >= kInt64Bound || value < -kInt64Bound) return 0;
  // The cast truncates toward zero: -2.7 gives -2.
  return static_cast<std::int64_t>(value);
}

std::optional<std::int64_t> ReadWholeNumber(std::string_view text) {
  // from_chars accepts a leading "-" but not a "+", so one "+" is removed by hand. "+-5" is
  // refused because the rest would then read as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing text such as "12]" leaves ptr short of the end. Leading blanks and overflow also end
  // here.
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// Only the first 100 characters of the text go into the message.
ConversionError::ConversionError(std::string_view text)
    : std::runtime_error("Nombre invalide : \"" + std::string(text.substr(0, 100)) + "\"") {}

std::int64_t WholeNumber(std::string_view text) {
  const std::optional<std::int64_t> n = ReadWholeNumber(text);
  if (!n) throw ConversionError(text);
  return *n;
}

}  // namespace qm
