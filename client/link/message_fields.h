// Taking one server message apart: "code:f1,f2,...,fn". Fields are read in a
// fixed order; the last one a handler reads takes the rest of the message,
// commas included. A field that is missing or not a valid number raises
// DispatchError, which ends the handling of the whole answer.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qm {

// A message of a server answer that cannot be applied (a field that is not a
// number, a missing field, a number out of range for its table).
class DispatchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Signed decimal numbers: an optional sign and at least one digit, nothing
// else, within the type's range. Throw DispatchError otherwise.
std::int32_t ParseInt32(std::string_view field);
std::int64_t ParseInt64(std::string_view field);

class MessageFields {
 public:
  explicit MessageFields(std::string_view text) : rest_(text) {}

  // The next field, up to the next ","; when no "," is left it is the whole
  // rest. Raises DispatchError once every field has been taken.
  std::string Text();
  std::int32_t Int32() { return ParseInt32(Take(false)); }
  std::int64_t Int64() { return ParseInt64(Take(false)); }
  // The last field: everything not taken yet, commas included.
  std::string Rest() { return std::string(Take(true)); }
  std::int32_t RestInt32() { return ParseInt32(Take(true)); }
  std::int64_t RestInt64() { return ParseInt64(Take(true)); }

  bool Exhausted() const { return exhausted_; }

 private:
  std::string_view Take(bool rest);

  std::string_view rest_;
  bool exhausted_ = false;
};

}  // namespace qm
