// The rolling message tokens: one sequence per kind, each use advancing it.
#include <gtest/gtest.h>

#include "qm_keys.h"
#include "shared/message_token.h"

namespace qm {
namespace {

TEST(MessageToken, SequencePerKind) {
  MessageTokens t;
  const std::uint32_t first = t.Next(TokenKind::Map);
  EXPECT_EQ(first, keys::TokenStart);
  const std::uint32_t second = t.Next(TokenKind::Map);
  EXPECT_EQ(second, (keys::TokenStart * keys::TokenMul + keys::TokenAdd) % keys::TokenMod);
  EXPECT_EQ(t.Peek(TokenKind::Map), MessageToken::Advance(second));
  // Other kinds are untouched.
  EXPECT_EQ(t.Next(TokenKind::Chat), keys::TokenStart);
  // Values stay below the modulus, even from its top (no 32-bit overflow).
  std::uint32_t v = keys::TokenMod - 1;
  for (int i = 0; i < 1000; ++i) {
    v = MessageToken::Advance(v);
    ASSERT_LT(v, keys::TokenMod);
  }
  EXPECT_EQ(MessageToken::Advance(0xFFFFFFFFu),
            static_cast<std::uint32_t>((0xFFFFFFFFull * keys::TokenMul + keys::TokenAdd) % keys::TokenMod));
}

}  // namespace
}  // namespace qm
