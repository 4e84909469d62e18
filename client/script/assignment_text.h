// Taking assignment lines apart: clamped pieces of text (a missing bracket
// or comma gives an empty piece, never a bad range), the index of a script
// array, the value of a right side and the low bits a field keeps of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

// The text before the first `c` ("" when there is none), after it ("" when
// none), and the text less its last character.
std::string TextBefore(std::string_view text, char c);
std::string TextAfter(std::string_view text, char c);
std::string WithoutLast(std::string_view text);

// The index part of "Variable[...]" (up to the first "]" after the "[") or of
// "Bool[...]" (up to the last character of the text).
std::string IndexText(std::string_view left, bool toClosingBracket);

// "n" or "a..b", each a decimal number within 64 bits (else a
// ConversionError), kept to 0..last: slots beyond the array are skipped.
// First > Last: nothing.
struct IndexRange {
  int First = 0, Last = -1;
};
IndexRange ParseIndexRange(std::string_view text, int last);

// The value of a right side: expanded, cut to 255 characters, evaluated and
// cut toward zero (an evaluation error gives 0, and its code in `err`).
std::int64_t AssignedValue(const std::string& right);
std::int64_t AssignedValue(const std::string& right, std::uint8_t& err);

// The low bits a field of that width keeps.
inline std::int8_t Low8(std::int64_t v) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(v)); }
inline std::int16_t Low16(std::int64_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }
inline std::int32_t Low32(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// The half-cell a walk to `cell` aims at, kept on a map `cells` wide (or
// high): a walker the script waits for always gets there.
inline std::int32_t WalkTarget(std::int64_t cell, int cells) {
  const std::int64_t last = cells > 1 ? cells - 1 : 0;
  return static_cast<std::int32_t>(2 * (cell < 0 ? 0 : (cell > last ? last : cell)));
}

}  // namespace qm
