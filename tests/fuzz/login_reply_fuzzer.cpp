// The login reply: the text the server answers "clientco:" with.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/link/login.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    if (auto reply = qm::ParseLoginReply(qm::fuzz::AsText(data, size))) {
      // What the login goes on with must be whole texts of bounded size.
      if (reply->Guilde.size() > 100 || reply->Rang.size() > 100) __builtin_trap();
    }
  } catch (const qm::LoginError&) {
  }
  return 0;
}
