/*
 * Starts the client program as a child process in its own directory and watches it. The
 * constructor copies the binary there, builds the environment and forks. Wait polls for the exit,
 * Terminate and Kill stop the child, and Output reads what it wrote. Reap records how the child
 * ended, and ended_ stops any later wait or signal.
 */
#include "tests/server/program_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace qm::test {

std::string ClientBinary() {
#ifdef QM_CLIENT_BIN
  return QM_CLIENT_BIN;
#else
  return "client";
#endif
}

ClientProcess::ClientProcess(const std::string& binary, const std::string& clientDir,
                             const std::vector<std::pair<std::string, std::string>>& env)
    : dir_(clientDir) {
  // clientDir is joined by plain concatenation, so it must end with a separator.
  const std::string program = clientDir + "client";
  std::filesystem::copy_file(binary, program, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(program, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);

  // Everything the child needs is built before the fork: between fork and
  // exec only async-signal-safe calls are made.
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    // Any variable the caller sets, and the two SDL drivers, are dropped here so each name appears
    // once in the child's environment.
    bool replaced = name == "SDL_VIDEODRIVER" || name == "SDL_AUDIODRIVER";
    for (const auto& [k, v] : env) replaced = replaced || name == k;
    if (!replaced) vars.push_back(entry);
  }
  auto overridden = [&env](const std::string& name) {
    for (const auto& [k, v] : env)
      if (k == name) return true;
    return false;
  };
  // Without an override, both SDL drivers are set to "dummy", so the client runs without a display
  // or sound device.
  if (!overridden("SDL_VIDEODRIVER")) vars.push_back("SDL_VIDEODRIVER=dummy");
  if (!overridden("SDL_AUDIODRIVER")) vars.push_back("SDL_AUDIODRIVER=dummy");
  for (const auto& [k, v] : env) vars.push_back(k + "=" + v);
  std::vector<char*> envp;
  // The pointers point into vars, which is not changed after this, so they stay valid up to
  // execve.
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string arg0 = program;
  char* argv[] = {arg0.data(), nullptr};
  const std::string out = clientDir + "client.out";
  const pid_t parent = ::getpid();

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    // Standard output and error both go to client.out, which Output reads back. If the file does
    // not open, they stay as inherited.
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::close(fd);
    }
    // The test process may ignore SIGPIPE; the client sets its own handling.
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::execve(program.c_str(), argv, envp.data());
    ::_exit(127);
  }
}

ClientProcess::~ClientProcess() { Kill(); }

void ClientProcess::Reap(int status) {
  ended_ = true;
  if (WIFEXITED(status)) {
    exitCode_ = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    signal_ = WTERMSIG(status);
  }
}

bool ClientProcess::Wait(std::uint32_t ms) {
  if (ended_) return true;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      Reap(status);
      return true;
    }
    // A failed waitpid, such as for a child already reaped, counts as ended, with the exit code
    // and signal left as they were.
    if (r < 0) {
      ended_ = true;
      return true;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void ClientProcess::Terminate() {
  if (!ended_ && pid_ > 0) ::kill(pid_, SIGTERM);
}

void ClientProcess::Kill() {
  if (ended_ || pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  if (::waitpid(pid_, &status, 0) == pid_) Reap(status);
  ended_ = true;
}

std::string ClientProcess::Output() const {
  std::ifstream in(dir_ + "client.out", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace qm::test
