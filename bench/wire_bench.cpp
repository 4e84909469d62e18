// The frame codec and the file checksum, each beside a baseline in the same
// run: a plain copy of the same bytes, and zlib's crc32 over the same bytes in
// memory (timed in turn with the file's checksum).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "bench/paired_ratio.h"
#include "shared/crc32.h"
#include "shared/wire_frame.h"

namespace {

// Builds n bytes that cycle through the 50 characters starting at 'A' (n = 3 gives "ABC"), so
// every benchmark in this file works on the same predictable, non-zero payload for a given size.
std::string Text(std::size_t n) {
  std::string t(n, '\0');
  for (std::size_t i = 0; i < n; ++i) t[i] = static_cast<char>('A' + i % 50);
  return t;
}

// The copy every frame benchmark is read against: with the same Arg sizes and the same byte count
// reported, its throughput is what moving the payload alone costs.
void BM_CopyBaseline(benchmark::State& state) {
  const std::string text = Text(static_cast<std::size_t>(state.range(0)));
  // The buffer is sized four bytes above the payload, but each iteration copies only text.size()
  // bytes into its start.
  std::string out(text.size() + 4, '\0');
  for (auto _ : state) {
    std::memcpy(out.data(), text.data(), text.size());
    benchmark::DoNotOptimize(out.data());
  }
  // Bytes are counted from the payload length, not the frame length, so the copy, encode and
  // decode figures compare per byte of text.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CopyBaseline)->Arg(64)->Arg(4096);

void BM_EncodeFrame(benchmark::State& state) {
  const qm::KeyTable table = qm::ProgramKeyTable();
  const std::string text = Text(static_cast<std::size_t>(state.range(0)));
  std::string out;
  for (auto _ : state) {
    // Clearing instead of declaring the string inside the loop lets every iteration reuse the same
    // buffer, so the timing is the encoding rather than a fresh allocation each time.
    out.clear();
    qm::EncodeFrameInto(out, table, text, 77, 13);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EncodeFrame)->Arg(64)->Arg(4096);

void BM_DecodeFrame(benchmark::State& state) {
  const qm::KeyTable table = qm::ProgramKeyTable();
  // The frame is encoded once before the loop, so only DecodeFrame is timed.
  const std::string frame = qm::EncodeFrame(table, Text(static_cast<std::size_t>(state.range(0))), 77, 13);
  for (auto _ : state) {
    auto text = qm::DecodeFrame(table, reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size());
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecodeFrame)->Arg(64)->Arg(4096);

// 4 << 20 is 4,194,304 bytes, the payload of both checksum benchmarks.
constexpr std::size_t kCrcBytes = 4 << 20;

void BM_ZlibCrc32Baseline(benchmark::State& state) {
  const std::string data = Text(kCrcBytes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kCrcBytes));
}
BENCHMARK(BM_ZlibCrc32Baseline);

// The file's checksum, read from disk in blocks, paired in each iteration
// with zlib's crc32 over the same bytes already in memory.
void BM_GetFileCrc32(benchmark::State& state) {
  // mkstemp replaces the trailing XXXXXX in place, which is why the path is a writable array
  // rather than a string literal.
  char path[] = "/tmp/qm-crc-bench-XXXXXX";
  const int fd = mkstemp(path);
  const std::string data = Text(kCrcBytes);
  // A failed mkstemp short-circuits before write; a short write counts as a failure too, and
  // either one skips the benchmark.
  if (fd < 0 || write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) {
    state.SkipWithError("cannot write the file");
    return;
  }
  close(fd);
  // Computed once from the bytes in memory; each timed call of GetFileCrc32 is compared with it,
  // so a wrong checksum makes the first lambda return false to RunPaired.
  const auto expected = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
  qm::bench::RunPaired(
      state, [&] { return qm::GetFileCrc32(path) == expected; },
      [&] {
        benchmark::DoNotOptimize(
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
        return true;
      },
      qm::bench::Goal::AtLeast, 0.9);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kCrcBytes));
  // The temporary file is removed only after all iterations have read it.
  std::remove(path);
}
// With UseManualTime, the time reported is the one RunPaired sets per iteration, not the loop's
// own clock.
BENCHMARK(BM_GetFileCrc32)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
