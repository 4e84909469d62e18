/*
 * Xors text with the 255-byte FileKey, cycling through its first 254 bytes, and packs joined lines
 * xor one key byte into a caller's buffer. The plain forms pass keys::FileKey to the keyed ones.
 */
#include "shared/file_key.h"

#include "qm_keys.h"

namespace qm {

namespace {

// Key positions 1..254 are the key's bytes 0..253; its last byte is never used.
constexpr int kKeyCycle = 254;

}  // namespace

void XorStringWith(std::string& text, const std::uint8_t (&fileKey)[255]) {
  int k = 0;
  for (char& c : text) {
    c = static_cast<char>(static_cast<std::uint8_t>(c) ^ fileKey[k]);
    if (++k == kKeyCycle) k = 0;
  }
}

std::string XorBytesWith(const std::uint8_t* data, std::size_t n, const std::uint8_t (&fileKey)[255]) {
  if (n <= 2) return {};
  std::string out(n - 2, '\0');
  int k = 0;
  // i + 2 < n stops before the last two input bytes, matching the n - 2 output size; for example n
  // = 5 yields 3 bytes.
  for (std::size_t i = 0; i + 2 < n; ++i) {
    out[i] = static_cast<char>(data[i] ^ fileKey[k]);
    if (++k == kKeyCycle) k = 0;
  }
  return out;
}

void XorString(std::string& text) { XorStringWith(text, keys::FileKey); }

std::string XorBytes(const std::uint8_t* data, std::size_t n) { return XorBytesWith(data, n, keys::FileKey); }

void TextToXorBytes(const std::vector<std::string>& lines, std::uint8_t* buffer, std::size_t bound,
                    std::uint16_t key) {
  std::string t;
  for (const auto& line : lines) {
    t += line;
    t += '\n';
  }
  if (t.empty()) return;
  const std::size_t n = t.size() - 1;  // the last character of the text is left out
  const auto low = static_cast<std::uint8_t>(key & 0xFF);
  // Text byte i-1 goes to buffer[i], so buffer[0] is never written; both the shortened length n
  // and bound limit i.
  for (std::size_t i = 1; i <= n && i < bound; ++i) {
    buffer[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(t[i - 1]) ^ low);
  }
}

}  // namespace qm
