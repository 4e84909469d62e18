// The hand-off file "SDL_Extract.dll" as the client reads it at start-up.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "shared/handoff_file.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/tools/temp_dir.h"

// The input is written as the hand-off file in the client folder and read against the current
// time.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = qm::fuzz::FreshFolder() + qm::kHandOffFileName;
  qm::test::WriteFile(path, qm::fuzz::AsText(data, size));
  if (auto info = qm::LitFichierLancement(path, std::time(nullptr))) {
    // An accepted name or password longer than 50 characters traps.
    if (info->PlayerName.size() > 50 || info->Password.size() > 50) __builtin_trap();
  }
  return 0;
}
