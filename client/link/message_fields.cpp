#include "client/link/message_fields.h"

#include <charconv>
#include <limits>

namespace qm {
namespace {

// A bad field is quoted in the log line; a huge one is cut.
std::string Quoted(std::string_view field) {
  constexpr std::size_t kShown = 40;
  std::string q = "\"" + std::string(field.substr(0, kShown));
  if (field.size() > kShown) q += "...";
  return q + "\"";
}

template <class T>
T ParseSigned(std::string_view field) {
  std::string_view digits = field;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // from_chars alone would accept a partial number; every byte must be a digit.
  bool ok = !digits.empty();
  for (const char c : digits)
    if (c < '0' || c > '9') ok = false;
  if (!ok) throw DispatchError(Quoted(field) + " is an invalid integer");
  // Read as the magnitude in the wider unsigned type, so the type's minimum fits.
  unsigned long long magnitude = 0;
  const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  const unsigned long long limit =
      static_cast<unsigned long long>(std::numeric_limits<T>::max()) + (negative ? 1ULL : 0ULL);
  if (r.ec != std::errc() || magnitude > limit) throw DispatchError(Quoted(field) + " is out of range");
  if (!negative) return static_cast<T>(magnitude);
  return magnitude == limit ? std::numeric_limits<T>::min() : static_cast<T>(-static_cast<T>(magnitude));
}

}  // namespace

std::int32_t ParseInt32(std::string_view field) { return ParseSigned<std::int32_t>(field); }
std::int64_t ParseInt64(std::string_view field) { return ParseSigned<std::int64_t>(field); }

std::string MessageFields::Text() { return std::string(Take(false)); }

std::string_view MessageFields::Take(bool rest) {
  if (exhausted_) throw DispatchError("missing field");
  std::string_view field = rest_;
  const auto comma = rest_.find(',');
  if (rest || comma == std::string_view::npos) {
    exhausted_ = true;
    rest_ = {};
  } else {
    field = rest_.substr(0, comma);
    rest_.remove_prefix(comma + 1);
  }
  return field;
}

}  // namespace qm
