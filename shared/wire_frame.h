// The scrambled frame that carries one text message, and the key table walk.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

struct KeyTable {
  std::array<std::uint8_t, 256> entry{};
};

constexpr int kFrameTerminator = 0xFF;

// Entries 0..254 take the 255 key bytes in order, entry 255 takes 0.
void FillKeyTable(KeyTable& table, const std::uint8_t (&wireKey)[255]);
// The program's own table, from the build-time WireKey.
KeyTable ProgramKeyTable();

void ShiftKeyTable(KeyTable& table, std::uint8_t delta);
std::uint8_t ShiftKeyEntry(std::uint8_t entry, std::uint8_t delta);

// The frame of `text` with start index r (1..252) and step s (0..19).
std::string EncodeFrame(const KeyTable& table, std::string_view text, int r, int s);
// Appends the frame to `out` (no allocation when `out` has room).
void EncodeFrameInto(std::string& out, const KeyTable& table, std::string_view text, int r, int s);

// The text of a received frame: `frame` holds every byte up to and including
// the two terminator bytes. Frames of 3 bytes or fewer give the empty text.
std::string DecodeFrame(const KeyTable& table, const std::uint8_t* frame, std::size_t length);

}  // namespace qm
