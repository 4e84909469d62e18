// The arithmetic evaluator of the script language: + - * / and parentheses
// over decimal numbers, in a text whose variables have already been replaced
// by their values.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qm {

// ErrCode values of EvalueExpression.
enum ExpressionError : std::uint8_t {
  kExprOk = 0,
  kExprOpenWithoutClose = 1,  // "(" without ")": ErrPos = last position of the range
  kExprCloseWithoutOpen = 2,  // ")" without "(": ErrPos = first position of the range
  kExprBadCharacter = 3,      // not a digit or ".", or text after a group: its position
  kExprDivisionByZero = 4,    // ErrPos = position of the "/"
  kExprEmptyOperand = 5,      // ErrPos = first position of the empty range
  kExprOutOfRange = 6,        // the result is not finite or lies beyond 64 bits: ErrPos = 1
};

// The value of `expr` (its first 255 characters, blanks removed; positions
// count from 1 in that text). On an error ErrCode says which and ErrPos
// where, and the result is 0; ErrCode is 0 otherwise and ErrPos untouched.
// Operators split at the rightmost one of the loosest level, so all four are
// left-associative and "*" "/" bind tighter; a "-" at the start of a range
// is a unary minus. A run of digits and points that is no decimal number
// (several points, a lone ".") reads as 0.
double EvalueExpression(const std::string& expr, std::uint8_t& ErrCode, std::uint8_t& ErrPos);
// Without the error report.
double EvalueExpression(const std::string& expr);

// A result cut toward zero. EvalueExpression keeps its results within the
// 64-bit range; anything else (not finite, beyond) gives 0.
std::int64_t TruncateToInt64(double value);

// A whole decimal number: an optional sign and digits, nothing else, within
// 64 bits; none otherwise.
std::optional<std::int64_t> ReadWholeNumber(std::string_view text);

// A text that has to be a whole decimal number and is none: a script-array
// index ("12]", "%Lvl%", an empty one) on either side of a line, or a facing
// ("haut"). The line cannot be run, and the script ends there.
class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(std::string_view text);
};

// ReadWholeNumber, or a ConversionError.
std::int64_t WholeNumber(std::string_view text);

}  // namespace qm
