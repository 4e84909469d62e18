// The launcher's loops, each beside a baseline in the same run:
// - a "do:" download of 4 MB from a connection in memory, against writing
//   the same bytes to a file in 6,056-byte pieces;
// - the inventory of 2,000 unchanged pictures (the short report), against a
//   bare scan of the folder with one status read per file.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/download_content.h"
#include "launcher/core/file_download.h"
#include "launcher/core/file_inventory.h"
#include "launcher/core/launcher_view.h"
#include "shared/connection.h"
#include "shared/wire_frame.h"
#include "tests/tools/chunk_stream.h"
#include "tests/tools/fake_clock.h"
#include "tests/tools/memory_transport.h"

namespace {

// Times two launcher loops, each against a baseline: a "do:" download of the shared 4 MiB content
// from an in-memory connection against plain fwrite calls, and an inventory of 2,000 unchanged
// pictures against a readdir and lstat scan of the same folder. NullView does nothing and returns
// empty values, so the launcher code runs without a window. Folder gives one temporary directory
// for the whole process. InventoryFolder fills it once and runs a first CheckFiles, so the
// measured inventories come after that first one has written its cache.
class NullView final : public qm::launcher::LauncherView {
 public:
  void AddLog(const std::string&) override {}
  void ShowControls() override {}
  void SetOptions(const qm::launcher::OptionControls&) override {}
  qm::launcher::OptionControls Options() override { return {}; }
  std::string Login() override { return {}; }
  std::string Password() override { return {}; }
  void ClearPassword() override {}
  void SetEnabled(qm::launcher::Control, bool) override {}
  void FocusLogin() override {}
  void FocusMemo() override {}
  void ProcessEvents() override {}
  void ShowMessage(const std::string&) override {}
  bool AskYesNo(const std::string&) override { return false; }
  void ReportError(const std::string&) override {}
  int ChooseClass(const std::vector<qm::launcher::TClasseInfo>&) override { return -1; }
  void CloseWindow() override {}
  qm::launcher::ScreenSize Screen() override { return {}; }
};

// The static lambda runs once per process. If mkdtemp fails, "/tmp" is used instead. The trailing
// slash lets callers append file names directly.
std::string Folder() {
  static const std::string folder = [] {
    char tmpl[] = "/tmp/qm-launcher-bench-XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    return std::string(made ? made : "/tmp") + "/";
  }();
  return folder;
}

constexpr std::size_t kFileSize = qm::bench::kDownloadSize;
using qm::bench::DownloadContent;
using qm::test::ChunkStream;

void BM_WriteFileBaseline(benchmark::State& state) {
  const std::string content = DownloadContent();
  const std::string path = Folder() + "baseline.bin";
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // 4,194,304 bytes in 6,056-byte pieces gives 692 full pieces and a last piece of 3,552 bytes,
    // which the std::min clamps to.
    for (std::size_t pos = 0; pos < content.size(); pos += 6056) {
      std::fwrite(content.data() + pos, 1, std::min<std::size_t>(6056, content.size() - pos), f);
    }
    std::fclose(f);
    // Deleting the file is left out of the time, and each iteration still creates the file anew.
    state.PauseTiming();
    ::unlink(path.c_str());
    state.ResumeTiming();
  }
  // Setting the byte count makes the output show throughput, which can be compared with
  // BM_LauncherDownload.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_WriteFileBaseline)->Unit(benchmark::kMillisecond);

void BM_LauncherDownload(benchmark::State& state) {
  const std::string stream = ChunkStream(DownloadContent());
  NullView view;
  qm::test::FakeClock clock;
  for (auto _ : state) {
    // A new connection over a new transport is built each iteration, so every download reads the
    // chunk stream from its start.
    qm::Connection conn(std::make_unique<qm::test::MemoryTransport>(stream), clock);
    qm::launcher::DownloadFile(conn, view, Folder(), "Chipset\\big.png");
    // The downloaded file is removed outside the timed part, so each iteration starts with no file
    // there.
    state.PauseTiming();
    ::unlink((Folder() + "Chipset\\big.png").c_str());
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_LauncherDownload)->Unit(benchmark::kMillisecond);

constexpr int kPictures = 2000;

std::string InventoryFolder() {
  // The folder is built once on first use and shared by BM_ScanBaseline and BM_UnchangedInventory.
  static const std::string folder = [] {
    const std::string f = Folder() + "inventory/";
    std::filesystem::create_directories(f);
    for (int i = 0; i < kPictures; ++i) {
      FILE* out = std::fopen((f + "Chipset\\picture" + std::to_string(i) + ".png").c_str(), "wb");
      // Each picture holds the 7 bytes "picture".
      std::fputs("picture", out);
      std::fclose(out);
    }
    // A first inventory writes the cache, so the measured ones find every
    // file unchanged.
    NullView view;
    qm::test::FakeClock clock;
    qm::KeyTable keys = qm::ProgramKeyTable();
    // "OK" for every chunk of the long first report (and its news).
    std::string answers;
    for (int i = 0; i < 20; ++i) answers += qm::EncodeFrame(keys, "OK", 1, 0);
    qm::Connection conn(std::make_unique<qm::test::MemoryTransport>(answers), clock);
    conn.SetReadPause(0);
    qm::launcher::CheckFiles(conn, view, f, 1);
    return f;
  }();
  return folder;
}

void BM_ScanBaseline(benchmark::State& state) {
  const std::string folder = InventoryFolder();
  for (auto _ : state) {
    int n = 0;
    DIR* dir = ::opendir(folder.c_str());
    // readdir also returns "." and "..". The S_ISREG test after lstat leaves out these and any
    // subfolders, so only regular files are counted.
    while (const dirent* e = ::readdir(dir)) {
      struct stat st {};
      if (::lstat((folder + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) ++n;
    }
    ::closedir(dir);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_ScanBaseline)->Unit(benchmark::kMillisecond);

void BM_UnchangedInventory(benchmark::State& state) {
  const std::string folder = InventoryFolder();
  NullView view;
  qm::test::FakeClock clock;
  // Each iteration's connection holds only one "news" frame, where the first inventory was given
  // twenty "OK" frames. The measured run is expected to get by with this short exchange.
  const std::string news = qm::EncodeFrame(qm::ProgramKeyTable(), "news", 1, 0);
  for (auto _ : state) {
    qm::Connection conn(std::make_unique<qm::test::MemoryTransport>(news), clock);
    conn.SetReadPause(0);
    // DoNotOptimize keeps the result of CheckFiles, so the call cannot be dropped as unused.
    benchmark::DoNotOptimize(qm::launcher::CheckFiles(conn, view, folder, 1));
  }
}
BENCHMARK(BM_UnchangedInventory)->Unit(benchmark::kMillisecond);

}  // namespace
