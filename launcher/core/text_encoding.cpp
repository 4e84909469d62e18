/*
 * Converts text between Latin-1 and UTF-8 one character at a time. Latin1ToUtf8 always succeeds.
 * Utf8ToLatin1 gives up on the first byte that has no Latin-1 form.
 */
#include "launcher/core/text_encoding.h"

namespace qm::launcher {

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size() + latin1.size() / 4);
  for (const char ch : latin1) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      // Bytes 0x80..0xFF become two bytes: 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::optional<std::string> Utf8ToLatin1(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    // Only the two-byte forms of U+0080..U+00FF fit in Latin-1.
    if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
      const auto d = static_cast<unsigned char>(utf8[i + 1]);
      if ((d & 0xC0) == 0x80) {
        out += static_cast<char>(((c & 0x1F) << 6) | (d & 0x3F));
        ++i;
        continue;
      }
    }
    // A lone continuation byte, a lead byte at the end or a longer sequence all end up here.
    return std::nullopt;
  }
  return out;
}

}  // namespace qm::launcher
