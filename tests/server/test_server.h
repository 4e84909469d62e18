// The game server we test against: it listens on 127.0.0.1 (a free port by
// default), accepts connections in its own thread and runs a script against
// each. Scripts read and write through a Session: scrambled frames with the
// server's own key table (shifted where the client shifts), raw little-endian
// data, and expectations that fail with what was received. Every wait is
// bounded, so a wrong exchange fails instead of hanging.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shared/connection.h"
#include "tests/server/change_report_check.h"

namespace qm::test {

class ScriptFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Session {
 public:
  // Every change report "17:" received is decoded and checked (a wrong one
  // fails the script); its "chvar:" text goes to `reports` when given.
  Session(std::unique_ptr<Connection> conn, std::vector<std::string>& log, std::mutex& mu,
          std::uint32_t timeoutMs, std::vector<std::string>* reports = nullptr);

  // The next frame; fails when it does not match `regex` (whole text, ECMAScript).
  std::string Expect(const std::string& regex);
  // The next frame, whatever it holds.
  std::string Next();
  // The next frame must be a change report; its "chvar:" text must match
  // `regex` and is returned.
  std::string ExpectReport(const std::string& regex);
  // True when a frame arrives within `ms`; it is then returned in `text`.
  bool NextWithin(std::uint32_t ms, std::string& text);
  // True when the peer closed the connection within `ms` (any frame before is
  // recorded and fails the script).
  bool WaitClosed(std::uint32_t ms);

  void Send(const std::string& text);
  void Raw(const std::string& bytes);
  void Int32(std::int32_t v);
  // The big-endian 16-bit status word of the player-info block.
  void StatusWord(std::int16_t v);
  // Reads raw bytes the peer sends outside frames.
  std::string ReadRaw(std::size_t n);
  void Shift(std::uint8_t delta);

  // "do:" answer: the file in chunks of 6,056 bytes, a last shorter (maybe
  // empty) chunk, and the trailing integer when any chunk carried bytes.
  void SendChunks(const std::string& content);

  Connection& Conn() { return *conn_; }

 private:
  void Record(const std::string& text);
  std::unique_ptr<Connection> conn_;
  std::vector<std::string>& log_;
  std::mutex& mu_;
  std::vector<std::string>* reports_;
  ChangeReportChecker checker_;
  std::string lastReport_;
};

using Script = std::function<void(Session&)>;

class TestServer {
 public:
  // Listens on 127.0.0.1:port (0: a free port). Throws when it cannot.
  explicit TestServer(std::uint16_t port = 0);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  std::uint16_t Port() const { return port_; }
  // Reads of scripts wait at most this long (default 5 s).
  void SetTimeout(std::uint32_t ms) { timeoutMs_ = ms; }

  // Accepts one connection per script, in order, and runs them in the
  // server's thread.
  void Run(std::vector<Script> scripts);
  void Run(Script script) { Run(std::vector<Script>{std::move(script)}); }
  // Serves every connection with the same script until Stop (a world server).
  void Serve(Script script);

  // Waits for the scripts to end (at most `ms`); false when they failed or
  // did not end. Stops the server in any case.
  bool Finish(std::uint32_t ms = 10000);
  void Stop();

  // Every frame text received, in order, across connections.
  std::vector<std::string> Received() const;
  // The "chvar:" text of every change report received, in order.
  std::vector<std::string> Reports() const;
  // The failure of a script ("" when none), with what was received.
  std::string Report() const;

 private:
  void RunScript(const Script& script);
  int AcceptOne(std::uint32_t ms);
  std::uint32_t ms_or_forever() const;

  int listenFd_ = -1;
  std::uint16_t port_ = 0;
  std::uint32_t timeoutMs_ = 5000;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  std::atomic<bool> serving_{false};
  mutable std::mutex mu_;
  std::vector<std::string> received_;
  std::vector<std::string> reports_;
  std::string failure_;
};

}  // namespace qm::test
