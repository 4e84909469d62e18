#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "client/script/expression.h"

namespace qm {
namespace {

struct ExprCase {
  const char* text;
  double value;
  int code;
  int pos;  // checked only with an error
};

TEST(ExpressionTest, ValuesAndErrors) {
  const ExprCase cases[] = {
      // Precedence and left association.
      {"2+3*4", 14, 0, 0},
      {"(2+3)*4", 20, 0, 0},
      {"10-4-3", 3, 0, 0},
      {"8/2/2", 2, 0, 0},
      {"2*3-4*5", -14, 0, 0},
      {"7/2", 3.5, 0, 0},
      {"((1+2))*(3)", 9, 0, 0},
      {"1.5*2", 3, 0, 0},
      {"42", 42, 0, 0},
      // Unary minus only at the start of a range.
      {"-5+2", -3, 0, 0},
      {"(-5)*2", -10, 0, 0},
      {"--3", 0, kExprEmptyOperand, 2},  // split at the second minus: "-" alone is left
      {"2*-3", 0, kExprEmptyOperand, 3},
      {"-", 0, kExprEmptyOperand, 2},
      // Blanks go, other white space stays.
      {" 2 + 3 ", 5, 0, 0},
      {"2\t+3", 0, kExprBadCharacter, 2},
      // Errors 1 to 5.
      {"(2", 0, kExprOpenWithoutClose, 2},
      {"2)", 0, kExprCloseWithoutOpen, 1},
      {"2a", 0, kExprBadCharacter, 2},
      {"(2)3", 0, kExprBadCharacter, 4},
      {"7/0", 0, kExprDivisionByZero, 2},
      {"7/(1-1)", 0, kExprDivisionByZero, 2},
      {"", 0, kExprEmptyOperand, 1},
      {"2+", 0, kExprEmptyOperand, 3},
      {"*2", 0, kExprEmptyOperand, 1},
      // The right operand is evaluated first: its error wins.
      {"a+b", 0, kExprBadCharacter, 3},
      {"x/0", 0, kExprDivisionByZero, 2},
      // Digits and points that are no number read as 0.
      {"1.2.3+1", 1, 0, 0},
      {".+4", 4, 0, 0},
      // A result no caller can cut to a whole number fails.
      {"9999999999*9999999999", 0, kExprOutOfRange, 1},
      {"9223372036854775807", 0, kExprOutOfRange, 1},
      {"-9223372036854775807", -9223372036854775807.0, 0, 0},
  };
  for (const ExprCase& c : cases) {
    std::uint8_t code = 99, pos = 77;
    const double v = EvalueExpression(c.text, code, pos);
    EXPECT_EQ(code, c.code) << c.text;
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    if (c.code != 0) {
      EXPECT_EQ(pos, c.pos) << c.text;
    } else {
      EXPECT_EQ(pos, 77) << c.text << ": ErrPos is written only with an error";
    }
  }
}

TEST(ExpressionTest, OnlyTheFirst255CharactersCount) {
  // The "5" is the 256th character: cut off, the zeros before it stay.
  EXPECT_DOUBLE_EQ(EvalueExpression("1+" + std::string(253, '0') + "5"), 1);
  // Blanks are removed after the cut, so they shorten what is kept.
  std::string spaced(250, ' ');
  spaced += "12345678";
  EXPECT_DOUBLE_EQ(EvalueExpression(spaced), 12345);
}

TEST(ExpressionTest, DeepNestingAndTruncation) {
  std::string nested = std::string(120, '(') + "6" + std::string(120, ')') + "/4";
  EXPECT_DOUBLE_EQ(EvalueExpression(nested), 1.5);
  EXPECT_EQ(TruncateToInt64(-2.9), -2);
  EXPECT_EQ(TruncateToInt64(2.9), 2);
  EXPECT_EQ(TruncateToInt64(1e300), 0);
}

}  // namespace
}  // namespace qm
