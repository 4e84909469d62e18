// Starting the client and the key-binding program: no command line and no
// shell, only the program path as its own first argument; the child gets none
// of the launcher's descriptors above 2 (the server connection stays ours)
// and default signal handling. The launcher never waits for a child, but
// reaps the ones that ended so none is left as a zombie.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qm::launcher {

class ProcessStarter {
 public:
  virtual ~ProcessStarter() = default;
  // Starts `program` without arguments and returns at once. False, with the
  // reason in `error`, when it cannot be started.
  virtual bool Start(const std::string& program, std::string& error) = 0;
  // Collects the children that have ended, without waiting.
  virtual void Reap() = 0;
};

class SpawnProcessStarter final : public ProcessStarter {
 public:
  ~SpawnProcessStarter() override;
  bool Start(const std::string& program, std::string& error) override;
  void Reap() override;

  const std::vector<pid_t>& Running() const { return running_; }

 private:
  std::vector<pid_t> running_;
};

}  // namespace qm::launcher
