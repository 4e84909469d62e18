#include "launcher/core/process_start.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace qm::launcher {

SpawnProcessStarter::~SpawnProcessStarter() { Reap(); }

bool SpawnProcessStarter::Start(const std::string& program, std::string& error) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    error = "posix_spawn_file_actions_init";
    return false;
  }
  if (posix_spawnattr_init(&attr) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    error = "posix_spawnattr_init";
    return false;
  }
  // The connection to the game server and every other descriptor of ours
  // stay out of the child, whether or not they were opened close-on-exec.
  int rc = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // The launcher ignores SIGPIPE; the child starts with default handling
  // and no blocked signals.
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigemptyset(&none);
  if (rc == 0) rc = posix_spawnattr_setsigdefault(&attr, &all);
  if (rc == 0) rc = posix_spawnattr_setsigmask(&attr, &none);
  if (rc == 0) rc = posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = -1;
  if (rc == 0) {
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};
    rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv, environ);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    error = std::strerror(rc);
    return false;
  }
  running_.push_back(pid);
  return true;
}

void SpawnProcessStarter::Reap() {
  for (auto it = running_.begin(); it != running_.end();) {
    int status = 0;
    const pid_t r = ::waitpid(*it, &status, WNOHANG);
    if (r == *it || (r < 0 && errno == ECHILD)) {
      it = running_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace qm::launcher
