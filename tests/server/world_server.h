// The world server: listens on a loopback address, serves every connection
// in its own thread (the launcher and the client stay connected at the same
// time) and runs the world's clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/world_connection.h"

namespace qm::test {

// Whether `host` is an IPv4 loopback address (127.0.0.0/8): the only
// addresses the server listens on.
bool LoopbackAddress(const std::string& host);

class WorldServer {
 public:
  // Listens on host:port (0: a free port). Throws std::runtime_error when
  // the address is not a loopback one or cannot be bound.
  WorldServer(World& world, const WorldFiles& files, const std::string& host, std::uint16_t port, WorldLog log);
  ~WorldServer();
  WorldServer(const WorldServer&) = delete;
  WorldServer& operator=(const WorldServer&) = delete;

  std::uint16_t Port() const { return port_; }
  // Starts accepting and the world's clock (ticks every `tickMs`; 0: no clock).
  void Start(int tickMs = kWorldTickMs);
  // Closes every connection and ends the threads.
  void Stop();
  // Connections open now (the launcher's and the client's while they run).
  std::size_t OpenConnections();

 private:
  void AcceptLoop();
  void ServeOne(int fd, int number);
  void JoinEnded();

  World& world_;
  const WorldFiles& files_;
  WorldLog log_;
  int listenFd_ = -1;
  std::uint16_t port_ = 0;
  int tickMs_ = kWorldTickMs;
  std::atomic<bool> stop_{false};
  std::thread acceptThread_, clockThread_;
  std::mutex mu_;
  struct Peer {
    std::thread Thread;
    std::shared_ptr<std::atomic<bool>> Done;
  };
  std::vector<Peer> connections_;
  std::vector<int> openFds_;
};

}  // namespace qm::test
