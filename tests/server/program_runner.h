// Runs the real client program as a child process in a temporary client
// folder: the binary is copied in (the client takes its folder from its own
// program file), its output goes to "client.out" there, the dummy video and
// audio drivers are set, and the child never outlives the runner: it is
// killed when the runner goes, or when the test process dies.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qm::test {

class ClientProcess {
 public:
  // Copies `binary` to clientDir + "client" and starts it with the extra
  // environment variables (added to the test's own environment). Throws
  // std::runtime_error when it cannot start.
  ClientProcess(const std::string& binary, const std::string& clientDir,
                const std::vector<std::pair<std::string, std::string>>& env = {});
  ~ClientProcess();
  ClientProcess(const ClientProcess&) = delete;
  ClientProcess& operator=(const ClientProcess&) = delete;

  // Waits at most `ms` for the end; true when it ended.
  bool Wait(std::uint32_t ms);
  // Asks the client to end as the window system's quit request does (SIGTERM).
  void Terminate();
  // Ends it at once (SIGKILL) and reaps it.
  void Kill();

  bool Ended() const { return ended_; }
  // The exit code when it exited; -1 while running or after a signal.
  int ExitCode() const { return exitCode_; }
  // The signal that ended it; 0 when it exited.
  int Signal() const { return signal_; }
  // What it wrote to its standard output and error.
  std::string Output() const;

 private:
  void Reap(int status);
  std::string dir_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int exitCode_ = -1;
  int signal_ = 0;
};

// The client built with these tests.
std::string ClientBinary();

}  // namespace qm::test
