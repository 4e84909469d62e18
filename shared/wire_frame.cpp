/*
 * Builds and reads the scrambled frame: byte 0 carries r XOR 0x21, then one byte per text byte,
 * then s XOR 0x42, then two 0xFF bytes. Each text byte is XORed with a key table entry at index k
 * and with a running value m. Both directions step k and m with the same Advance, so the decoder
 * recreates the encoder's sequence from the r and s it reads back. A byte that follows an 0xFF
 * frame byte passes unscrambled.
 */
#include "shared/wire_frame.h"

#include "qm_keys.h"

namespace qm {

void FillKeyTable(KeyTable& table, const std::uint8_t (&wireKey)[255]) {
  for (int i = 0; i < 255; ++i) table.entry[i] = wireKey[i];
  // The last entry is always 0, since the key supplies only 255 bytes.
  table.entry[255] = 0;
}

KeyTable ProgramKeyTable() {
  KeyTable t;
  FillKeyTable(t, keys::WireKey);
  return t;
}

// Sums below 255 add, and larger sums take the difference kept to 8 bits. For example, 10 and 20
// give 30, 200 and 60 give 140, and 5 and 250 give 11.
std::uint8_t ShiftKeyEntry(std::uint8_t entry, std::uint8_t delta) {
  // The threshold is 255, not 256: a sum of exactly 255 also subtracts.
  if (entry + delta >= 255) return static_cast<std::uint8_t>((entry - delta) & 0xFF);
  return static_cast<std::uint8_t>(entry + delta);
}

void ShiftKeyTable(KeyTable& table, std::uint8_t delta) {
  for (auto& e : table.entry) e = ShiftKeyEntry(e, delta);
}

namespace {

// One step of the walk shared by both directions.
inline void Advance(std::int32_t& k, std::int32_t& m, int s) {
  k += s;
  m = m - s + 3;
  // k is stepped first, so a reset m takes the new k. For example, k 250 with s 10 wraps to 1, and
  // m 2 with s 10 falls to -5 and restarts at k.
  if (k >= 256) k = 1;
  if (m < 1) m = k;
}

}  // namespace

void EncodeFrameInto(std::string& out, const KeyTable& table, std::string_view text, int r, int s) {
  const std::size_t base = out.size();
  // The frame is the text plus four bytes: r's marker, s's marker and two terminators.
  out.resize(base + text.size() + 4);
  auto* p = reinterpret_cast<std::uint8_t*>(out.data()) + base;
  p[0] = static_cast<std::uint8_t>(r ^ 0x21);
  std::int32_t k = r, m = r;
  bool skip = (p[0] == 0xFF);
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::uint8_t b = static_cast<std::uint8_t>(text[i]);
    if (!skip) b = static_cast<std::uint8_t>((b ^ table.entry[k & 0xFF] ^ m) & 0xFF);
    skip = (b == 0xFF);
    p[1 + i] = b;
    Advance(k, m, s);
  }
  p[text.size() + 1] = static_cast<std::uint8_t>(s ^ 0x42);
  p[text.size() + 2] = 0xFF;
  p[text.size() + 3] = 0xFF;
}

std::string EncodeFrame(const KeyTable& table, std::string_view text, int r, int s) {
  std::string out;
  EncodeFrameInto(out, table, text, r, s);
  return out;
}

std::string DecodeFrame(const KeyTable& table, const std::uint8_t* frame, std::size_t length) {
  // A frame needs at least four bytes, and exactly four gives the empty text.
  if (length <= 3) return {};
  const std::int32_t r = frame[0] ^ 0x21;
  // s comes from the third byte from the end, so decoding needs no scan for the terminators.
  const int s = frame[length - 3] ^ 0x42;
  std::int32_t k = r, m = r;
  bool skip = (frame[0] == 0xFF);
  std::string text(length - 4, '\0');
  for (std::size_t i = 1; i + 3 < length; ++i) {
    std::uint8_t b = frame[i];
    if (skip) {
      skip = false;
    } else {
      skip = (b == 0xFF);
      b = static_cast<std::uint8_t>((b ^ table.entry[k & 0xFF] ^ m) & 0xFF);
    }
    text[i - 1] = static_cast<char>(b);
    Advance(k, m, s);
  }
  return text;
}

}  // namespace qm
