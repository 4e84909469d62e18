// The rolling sequence values that some client messages carry and the server
// checks: one counter per message kind, each use returns the current value
// and advances it. The client and the test server both compute them here, with
// the constants of the key file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "qm_keys.h"

namespace qm {

class MessageToken {
 public:
  // The value the next use returns, without using it.
  std::uint32_t Peek() const { return value_; }
  // Returns the current value and advances the counter.
  std::uint32_t Next() {
    const std::uint32_t v = value_;
    value_ = Advance(v);
    return v;
  }
  void Reset() { value_ = keys::TokenStart; }

  static constexpr std::uint32_t Advance(std::uint32_t v) {
    // 64-bit product: the multiplier times a value below the modulus must not wrap.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(v) * keys::TokenMul + keys::TokenAdd) %
                                      keys::TokenMod);
  }

 private:
  std::uint32_t value_ = keys::TokenStart;
};

// The message kinds that carry a token (the change report keeps its own pair
// of counters elsewhere).
enum class TokenKind : std::size_t { Chat, Map, Attack, Defence, Spell, Script, Count };

struct MessageTokens {
  std::array<MessageToken, static_cast<std::size_t>(TokenKind::Count)> Counters{};

  std::uint32_t Next(TokenKind kind) { return Counters[static_cast<std::size_t>(kind)].Next(); }
  std::uint32_t Peek(TokenKind kind) const { return Counters[static_cast<std::size_t>(kind)].Peek(); }
};

}  // namespace qm
