// The five data tables and the class record: the first byte picks the table,
// the rest is its file (or, for the class record, what the server sends
// after "13:").
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "client/link/class_record.h"
#include "client/state/data_tables.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/tools/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string body = qm::fuzz::AsText(data + 1, size - 1);
  try {
    const int which = data[0] % 6;
    if (which == 5) {
      auto conn = qm::fuzz::MemoryConnection(body, 1 + data[0] / 6);
      (void)qm::ReadClasse(*conn, 1);
      return 0;
    }
    const std::string path = qm::fuzz::FreshFolder() + "table.dll";
    qm::test::WriteFile(path, body);
    switch (which) {
      case 0: (void)qm::ReadMapTable(path); break;
      case 1: {
        std::vector<qm::TCarte> maps(3);
        qm::ReadFondTable(path, maps);
        break;
      }
      case 2: (void)qm::ReadObjectTable(path); break;
      case 3: (void)qm::ReadMonsterTable(path); break;
      default: (void)qm::ReadMagicTable(path); break;
    }
  } catch (const std::exception&) {
  }
  return 0;
}
