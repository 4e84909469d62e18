/*
 * Session wraps one accepted connection for a script: every frame it reads goes into the server's
 * shared log under the server's mutex, and change reports are checked on the way. TestServer owns
 * the loopback listening socket and one worker thread. Run accepts one connection per script and
 * stops at the first failure; Serve reruns one script for every connection until Stop. Failures
 * are stored as text instead of being rethrown, so the test thread learns of them through Finish
 * and Report.
 */
#include "tests/server/test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <sstream>

#include "shared/net_error.h"
#include "tests/tools/chunk_stream.h"

namespace qm::test {

Session::Session(std::unique_ptr<Connection> conn, std::vector<std::string>& log, std::mutex& mu,
                 std::uint32_t timeoutMs, std::vector<std::string>* reports)
    : conn_(std::move(conn)), log_(log), mu_(mu), reports_(reports) {
  // Every blocking read of this session is bounded by the server's timeout, so a missing frame
  // fails the script instead of hanging.
  conn_->SetReceiveTimeout(timeoutMs);
  conn_->SetReadPause(0);
}

void Session::Record(const std::string& text) {
  std::optional<ChangeReport> report;
  std::string why;
  // The check runs outside the lock; only the log and report list are touched under it, because
  // the test thread reads them concurrently through Received and Reports.
  if (text.rfind("17:", 0) == 0) report = checker_.Check(text, why);
  {
    std::lock_guard<std::mutex> lock(mu_);
    // A refused report is still logged, so Report shows it next to the failure thrown below; only
    // accepted reports reach the report list.
    log_.push_back(text);
    if (report && reports_) reports_->push_back(report->Text);
  }
  if (text.rfind("17:", 0) != 0) return;
  if (!report) throw ScriptFailure("change report refused: " + why);
  lastReport_ = report->Text;
}

std::string Session::Next() {
  std::string text;
  try {
    text = conn_->ReadMsg();
  } catch (const NetError& e) {
    // Network errors become ScriptFailure, so the recorded failure says that a frame was expected.
    throw ScriptFailure(std::string("expected a frame: ") + e.what());
  }
  Record(text);
  return text;
}

std::string Session::Expect(const std::string& regex) {
  const std::string text = Next();
  if (!std::regex_match(text, std::regex(regex))) {
    throw ScriptFailure("expected /" + regex + "/, received \"" + text + "\"");
  }
  return text;
}

std::string Session::ExpectReport(const std::string& regex) {
  // Cleared first so that only the report decoded from this very frame can match.
  lastReport_.clear();
  const std::string text = Next();
  if (text.rfind("17:", 0) != 0) throw ScriptFailure("expected a change report, received \"" + text + "\"");
  if (!std::regex_match(lastReport_, std::regex(regex))) {
    throw ScriptFailure("expected the report /" + regex + "/, received \"" + lastReport_ + "\"");
  }
  return lastReport_;
}

bool Session::NextWithin(std::uint32_t ms, std::string& text) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    // DataWaiting is polled every 2 ms so the wait can end at ms; once data is there, Next reads
    // the frame under the usual receive timeout.
    if (conn_->DataWaiting()) {
      text = Next();
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

bool Session::WaitClosed(std::uint32_t ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (conn_->DataWaiting()) {
      try {
        const std::string text = conn_->ReadMsg();
        Record(text);
        // Thrown inside the try but not caught there, since only NetError is caught: a frame where
        // a close was expected fails the script, while a failed read means the peer closed.
        throw ScriptFailure("expected the connection to close, received \"" + text + "\"");
      } catch (const NetError&) {
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

void Session::Send(const std::string& text) { conn_->SendMsg(text); }
void Session::Raw(const std::string& bytes) { conn_->SendRaw(bytes.data(), bytes.size()); }
void Session::Int32(std::int32_t v) { conn_->SendInt32(v); }

void Session::StatusWord(std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  // High byte first: 0x0102 goes out as 01 02, and -1 as FF FF.
  const char b[2] = {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
  conn_->SendRaw(b, 2);
}

std::string Session::ReadRaw(std::size_t n) {
  std::string out(n, '\0');
  try {
    conn_->ReadExact(out.data(), n);
  } catch (const NetError& e) {
    throw ScriptFailure(std::string("expected raw bytes: ") + e.what());
  }
  return out;
}

void Session::Shift(std::uint8_t delta) { conn_->ShiftKeyTable(delta); }

void Session::SendChunks(const std::string& content) { Raw(ChunkStream(content)); }

TestServer::TestServer(std::uint16_t port) {
  // SOCK_CLOEXEC keeps the listening socket and accepted sockets out of child processes the tests
  // exec.
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) throw std::runtime_error("socket failed");
  const int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 8) != 0) {
    ::close(listenFd_);
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
  }
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
}

TestServer::~TestServer() {
  Stop();
  if (listenFd_ >= 0) ::close(listenFd_);
}

int TestServer::AcceptOne(std::uint32_t ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // Polls in 20 ms slices, so a Stop is noticed soon even when the bound is unlimited.
  while (!stop_ && std::chrono::steady_clock::now() < end) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, 20) > 0) {
      const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) return fd;
    }
  }
  return -1;
}

void TestServer::RunScript(const Script& script) {
  const int fd = AcceptOne(ms_or_forever());
  if (fd < 0) throw ScriptFailure("no connection arrived");
  // The session writes into received_ and reports_ under mu_, the same lock that Received and
  // Reports take.
  Session session(std::make_unique<Connection>(WrapSocket(fd)), received_, mu_, timeoutMs_, &reports_);
  script(session);
}

// Serve waits for a connection without a time limit and only Stop ends that wait; Run gives up
// after twice the read timeout, e.g. 10,000 ms at the default 5,000.
std::uint32_t TestServer::ms_or_forever() const { return serving_ ? 0xFFFFFFFFu : timeoutMs_ * 2; }

void TestServer::Run(std::vector<Script> scripts) {
  // Joins any previous thread before the flags are reset, so two workers never share this state.
  Stop();
  stop_ = false;
  done_ = false;
  serving_ = false;
  thread_ = std::thread([this, scripts = std::move(scripts)] {
    try {
      // The first failing script ends the loop, and no later script runs.
      for (const auto& s : scripts) RunScript(s);
    } catch (const std::exception& e) {
      std::lock_guard<std::mutex> lock(mu_);
      failure_ = e.what();
    }
    done_ = true;
  });
}

void TestServer::Serve(Script script) {
  Stop();
  stop_ = false;
  done_ = false;
  serving_ = true;
  thread_ = std::thread([this, script = std::move(script)] {
    while (!stop_) {
      try {
        RunScript(script);
      } catch (const std::exception& e) {
        // A failure caused by Stop, such as the accept giving up, is not recorded.
        if (stop_) break;
        std::lock_guard<std::mutex> lock(mu_);
        failure_ = e.what();
      }
    }
    done_ = true;
  });
}

bool TestServer::Finish(std::uint32_t ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done_ && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // done_ is read once after the wait; the Stop that follows joins the thread either way.
  const bool ended = done_;
  Stop();
  std::lock_guard<std::mutex> lock(mu_);
  // A timeout is reported only when no script failure was recorded first.
  if (!ended && failure_.empty()) failure_ = "the script did not end in time";
  return ended && failure_.empty();
}

void TestServer::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

std::vector<std::string> TestServer::Received() const {
  std::lock_guard<std::mutex> lock(mu_);
  return received_;
}

std::vector<std::string> TestServer::Reports() const {
  std::lock_guard<std::mutex> lock(mu_);
  return reports_;
}

std::string TestServer::Report() const {
  std::lock_guard<std::mutex> lock(mu_);
  std::ostringstream out;
  out << (failure_.empty() ? "no failure" : failure_) << "; received:";
  for (const auto& r : received_) out << " [" << r << "]";
  return out.str();
}

}  // namespace qm::test
