// Scrambling with the program's FileKey: hand-off records, the launcher's
// cache names, ".ev0" scripts and the change report bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// In place; key positions 1..254 (the key's bytes 0..253) cycle, restarting
// at position 1 on every call.
void XorString(std::string& text);
// Every byte but the last two, each xor the key; 2 bytes or fewer give "".
std::string XorBytes(const std::uint8_t* data, std::size_t n);
inline std::string XorBytes(const std::vector<std::uint8_t>& data) { return XorBytes(data.data(), data.size()); }
// The lines joined, each followed by a line feed, less the last character, xor the
// key's low byte into buffer[1..]; never writes at or past `bound`.
void TextToXorBytes(const std::vector<std::string>& lines, std::uint8_t* buffer, std::size_t bound,
                    std::uint16_t key);

// Variants with an explicit 255-byte key (tests with known-answer keys).
void XorStringWith(std::string& text, const std::uint8_t (&fileKey)[255]);
std::string XorBytesWith(const std::uint8_t* data, std::size_t n, const std::uint8_t (&fileKey)[255]);

}  // namespace qm
