// "do:" of a multi-megabyte file over loopback through the file updater,
// beside a plain socket-to-file copy of the same bytes, timed in turn in
// elapsed time: the ratio of the two is the figure.
#include <SDL_net.h>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/download_content.h"
#include "bench/paired_ratio.h"
#include "client/state/file_updater.h"
#include "shared/connection.h"
#include "shared/net_error.h"
#include "tests/tools/chunk_stream.h"
#include "tests/tools/fake_clock.h"

namespace {

constexpr std::size_t kFileSize = qm::bench::kDownloadSize;
using qm::bench::DownloadContent;
using qm::test::ChunkStream;

// Answers "do:" with the chunk stream and "raw" with the bare bytes, on every
// connection, each in its own thread, until the process ends.
class FileServer {
 public:
  FileServer() : content_(DownloadContent()), stream_(ChunkStream(content_)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 4) != 0) {
      throw std::runtime_error("cannot listen");
    }
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    std::thread([this] {
      for (;;) {
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        std::thread([this, c] { Serve(c); }).detach();
      }
    }).detach();
  }
  std::uint16_t Port() const { return port_; }
  const std::string& Bytes() const { return content_; }

 private:
  void Serve(int fd) {
    qm::Connection conn(qm::WrapSocket(fd));
    conn.SetReadPause(0);
    try {
      for (;;) {
        const std::string msg = conn.ReadMsg();
        if (msg.rfind("do:", 0) == 0) conn.SendRaw(stream_.data(), stream_.size());
        if (msg == "raw") conn.SendRaw(content_.data(), content_.size());
      }
    } catch (const qm::NetError&) {
    }
  }
  std::string content_, stream_;
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

FileServer& Server() {
  static FileServer server;
  return server;
}

std::string Folder() {
  static const std::string dir = [] {
    std::string t = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
    if (!::mkdtemp(t.data())) throw std::runtime_error("mkdtemp failed");
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return t + "/";
  }();
  return dir;
}

// The baseline: the same bytes from a plain socket into a file, read in
// 64 KiB pieces.
class PlainCopy {
 public:
  PlainCopy() : buf_(65536), path_(Folder() + "Plain.bin") {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(Server().Port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
    request_ = qm::EncodeFrame(qm::ProgramKeyTable(), "raw", 5, 3);
  }
  ~PlainCopy() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Connected() const { return fd_ >= 0; }
  bool Run() {
    if (::send(fd_, request_.data(), request_.size(), 0) != static_cast<ssize_t>(request_.size())) return false;
    FILE* f = std::fopen(path_.c_str(), "wb");
    if (!f) return false;
    std::size_t left = kFileSize;
    while (left > 0) {
      const ssize_t got = ::recv(fd_, buf_.data(), std::min(buf_.size(), left), 0);
      if (got <= 0) break;
      std::fwrite(buf_.data(), 1, static_cast<std::size_t>(got), f);
      left -= static_cast<std::size_t>(got);
    }
    std::fclose(f);
    return left == 0;
  }

 private:
  int fd_ = -1;
  std::vector<char> buf_;
  std::string path_, request_;
};

// "do:" through the file updater, paired in each iteration with the plain
// copy; both cross into the server's threads, so both are timed in elapsed
// time.
void BM_DownloadFiles(benchmark::State& state) {
  static const bool net = SDLNet_Init() == 0;
  if (!net) {
    state.SkipWithError("SDL_net");
    return;
  }
  qm::test::FakeClock clock;  // the updater's fixed pause costs nothing here
  qm::Connection conn(qm::ConnectSdlNet("127.0.0.1", Server().Port()), clock);
  qm::PollState poll;
  PlainCopy plain;
  if (!plain.Connected()) return state.SkipWithError("connect");
  qm::bench::RunPaired(
      state,
      [&] {
        // A list asks for the file even when present.
        const auto status = qm::DownloadFiles(conn, Folder(), poll, "Big.bin|", false, clock);
        return !status.empty() && status[0].Ok();
      },
      [&] { return plain.Run(); }, qm::bench::Goal::AtLeast, 0.5);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileSize));
}
BENCHMARK(BM_DownloadFiles)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PlainSocketCopy(benchmark::State& state) {
  PlainCopy plain;
  if (!plain.Connected()) return state.SkipWithError("connect");
  for (auto _ : state) {
    if (!plain.Run()) {
      state.SkipWithError("the copy failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileSize));
}
BENCHMARK(BM_PlainSocketCopy)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
