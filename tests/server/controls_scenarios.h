// The game server's side of the player controls: it checks every message
// the controls send, field by field, and the rolling token of the messages
// that carry one, computed with its own counters as the real server does.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shared/message_token.h"
#include "tests/server/test_server.h"

namespace qm::test {

struct ExpectedMessage {
  std::string Text;                 // the message up to its token (or whole)
  std::optional<TokenKind> Token;   // the token of that kind stands last
};

// A message without token, and one whose token of `kind` follows `text`.
inline ExpectedMessage Plain(std::string text) { return {std::move(text), std::nullopt}; }
inline ExpectedMessage WithToken(std::string text, TokenKind kind) { return {std::move(text), kind}; }

// Expects exactly these messages in this order, then the client's close
// with nothing more.
Script ExpectMessages(std::vector<ExpectedMessage> messages);

}  // namespace qm::test
