// The launcher's downloader: the server's item name up to the first line
// break, then the answers to "checksum:" and "do:". The first byte says
// whether an older copy is present and how the bytes are split.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "launcher/core/file_download.h"
#include "shared/file_names.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/launcher_view.h"
#include "tests/tools/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t options = data[0];
  const std::string rest = qm::fuzz::AsText(data + 1, size - 1);
  const std::size_t eol = rest.find('\n');
  const std::string name = rest.substr(0, eol);
  const std::string script = eol == std::string::npos ? std::string() : rest.substr(eol + 1);

  const std::string& dir = qm::fuzz::FreshFolder();
  const std::string local = qm::EnleveAccents(name);
  if ((options & 1) && qm::launcher::DownloadTargetAllowed(local)) qm::test::WriteFile(dir + local, "ancienne copie");
  auto conn = qm::fuzz::MemoryConnection(qm::fuzz::ServerBytes(script), 1 + (options >> 1));
  qm::fuzz::QuietView view;
  try {
    qm::launcher::DownloadFile(*conn, view, dir, name);
  } catch (const std::exception&) {
    // A broken answer raises to the start-up, which reports it.
  }
  return 0;
}
