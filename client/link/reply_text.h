// Taking server replies apart: the text before a separator and the text after it.
#pragma once

#include <string>
#include <string_view>

namespace qm {

// Up to, not including, the first `sep`; empty when `sep` is absent.
inline std::string TextBefore(std::string_view text, std::string_view sep) {
  const auto at = text.find(sep);
  return at == std::string_view::npos ? std::string() : std::string(text.substr(0, at));
}

// Only what follows the first `sep`; the whole text when `sep` is absent.
inline std::string DropThrough(std::string_view text, std::string_view sep) {
  const auto at = text.find(sep);
  return at == std::string_view::npos ? std::string(text) : std::string(text.substr(at + sep.size()));
}

inline std::string CutTo(std::string text, std::size_t max) {
  if (text.size() > max) text.resize(max);
  return text;
}

// Characters of code 32 or less removed at both ends.
inline std::string TrimControl(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
  return std::string(text.substr(b, e - b));
}

}  // namespace qm
