/*
 * Undoes and checks the client's change report. DecodeReportBytes turns a "17:" list of decimal
 * byte values into text by xor with a key. ChangeReportChecker::Check tries the fixed key first,
 * then the key after the previous one, and parses the "chvar:" head with TakeNumber, which reads
 * one comma-ended field at a time. The checker's sequence counter moves on at every call, before
 * any check.
 */
#include "tests/server/change_report_check.h"

#include <charconv>
#include <vector>

#include "qm_keys.h"

namespace qm::test {
namespace {

// A decimal number without sign from the text at `at` up to the next ","
// (or the end); `at` moves past that ",".
template <class T>
std::optional<T> TakeNumber(const std::string& text, std::size_t& at, bool last) {
  // With last set, the field runs to the end of the text. Otherwise a missing ',' or an empty
  // field gives nullopt and leaves `at` unchanged.
  const std::size_t end = last ? text.size() : text.find(',', at);
  if (end == std::string::npos || end == at) return std::nullopt;
  const char* first = text.data() + at;
  const char* stop = text.data() + end;
  if (*first == '+') return std::nullopt;
  T v{};
  const auto r = std::from_chars(first, stop, v);
  // The parse must use the whole field, so "12a", or a value out of T's range, is refused.
  if (r.ec != std::errc() || r.ptr != stop) return std::nullopt;
  at = end + 1;
  return v;
}

}  // namespace

std::optional<std::string> DecodeReportBytes(const std::string& message, std::uint8_t key) {
  // Example: "17:0,65,66" with key k gives two characters, 65^k and 66^k. "17:" alone fails, as
  // its single field is empty.
  if (message.rfind("17:", 0) != 0) return std::nullopt;
  const std::string list = message.substr(3);
  std::string text;
  std::size_t at = 0;
  bool first = true;
  while (at <= list.size()) {
    const bool last = list.find(',', at) == std::string::npos;
    const auto v = TakeNumber<int>(list, at, last);
    if (!v || *v < 0 || *v > 255) return std::nullopt;
    if (first) {
      if (*v != 0) return std::nullopt;
      first = false;
    } else {
      text += static_cast<char>(static_cast<std::uint8_t>(*v) ^ key);
    }
    if (last) break;
  }
  return text;
}

std::optional<ChangeReport> ChangeReportChecker::Check(const std::string& message, std::string& why) {
  const std::uint32_t expected = sequence_.Value();
  sequence_.Advance();

  // One of two keys: a client on a map uses the fixed one, else the one
  // after the last.
  ChangeReport r;
  std::optional<std::string> text = DecodeReportBytes(message, keys::ReportFixedKey);
  r.FixedKey = text && text->rfind("chvar:", 0) == 0;
  if (!r.FixedKey) text = DecodeReportBytes(message, static_cast<std::uint8_t>(key_.CleRapport + 1));
  if (!text) {
    why = "not a list of byte values led by 0";
    return std::nullopt;
  }
  if (text->rfind("chvar:", 0) != 0) {
    why = "no \"chvar:\" text under either key";
    return std::nullopt;
  }
  // key_ hears of the report, and whether the fixed key served, only once a "chvar:" text came
  // out.
  key_.Next(r.FixedKey);
  r.Text = *text;

  // Index 6 is just past "chvar:". Each of the five fields needs a ',' after it, so
  // "chvar:3,4,1,2,7,a,b" leaves Rest "a,b".
  std::size_t at = 6;
  const auto x = TakeNumber<std::int32_t>(r.Text, at, false);
  const auto y = x ? TakeNumber<std::int32_t>(r.Text, at, false) : std::nullopt;
  const auto page = y ? TakeNumber<std::int32_t>(r.Text, at, false) : std::nullopt;
  const auto line = page ? TakeNumber<std::int32_t>(r.Text, at, false) : std::nullopt;
  const auto seq = line ? TakeNumber<std::uint32_t>(r.Text, at, false) : std::nullopt;
  if (!seq) {
    why = "the event, page, line and sequence fields do not parse: " + r.Text.substr(0, 200);
    return std::nullopt;
  }
  if (*seq != expected) {
    why = "sequence value " + std::to_string(*seq) + " refused, " + std::to_string(expected) + " expected";
    return std::nullopt;
  }
  r.EvX = *x;
  r.EvY = *y;
  r.Page = *page;
  r.Line = *line;
  r.Sequence = *seq;
  r.Rest = r.Text.substr(at);
  if (r.Rest.find(',') == std::string::npos) {
    why = "no \",\" between the left and the right part";
    return std::nullopt;
  }
  return r;
}

}  // namespace qm::test
