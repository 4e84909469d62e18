/*
 * Runs the world on a loopback TCP socket. The constructor binds and listens, and Start launches
 * an accept thread plus, when the tick is positive, a clock thread that calls World::Tick. Each
 * accepted socket is served by WorldConnection on its own thread: its descriptor goes into
 * openFds_ and its thread into connections_, both under mu_. A serving thread removes its
 * descriptor and raises its Done flag when it ends, so the next accept joins it. Stop ends the
 * loops, shuts down the sockets still open so their reads fail, and joins every serving thread.
 */
#include "tests/server/world_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "shared/transport.h"

namespace qm::test {

bool LoopbackAddress(const std::string& host) {
  in_addr a{};
  return ::inet_pton(AF_INET, host.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

WorldServer::WorldServer(World& world, const WorldFiles& files, const std::string& host, std::uint16_t port,
                         WorldLog log)
    : world_(world), files_(files), log_(std::move(log)) {
  if (!LoopbackAddress(host)) throw std::runtime_error(host + " is not a loopback address (127.x.y.z)");
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) throw std::runtime_error("socket failed");
  const int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr);
  // The descriptor is closed here because a constructor that throws never runs the destructor.
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 16) != 0) {
    ::close(listenFd_);
    throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
  }
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  // With port 0 the system picks a free port, and getsockname reads back the one actually bound.
  port_ = ntohs(addr.sin_port);
}

WorldServer::~WorldServer() {
  Stop();
  if (listenFd_ >= 0) ::close(listenFd_);
}

void WorldServer::Start(int tickMs) {
  tickMs_ = tickMs;
  stop_ = false;
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  if (tickMs_ > 0) {
    clockThread_ = std::thread([this] {
      auto next = std::chrono::steady_clock::now();
      while (!stop_) {
        // The deadline moves in fixed steps from the start, so the time Tick takes never pushes
        // later ticks back. Sleeping in 10 ms slices lets Stop be noticed quickly.
        next += std::chrono::milliseconds(tickMs_);
        while (!stop_ && std::chrono::steady_clock::now() < next) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!stop_) world_.Tick();
      }
    });
  }
}

void WorldServer::AcceptLoop() {
  int number = 0;
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 100 ms timeout makes the loop recheck stop_ at least that often.
    if (::poll(&p, 1, 100) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mu_);
    if (stop_) {
      ::close(fd);
      break;
    }
    JoinEnded();
    openFds_.push_back(fd);
    const int n = ++number;
    // The flag is shared rather than held in the vector, because connections_ can reallocate while
    // the thread runs.
    auto done = std::make_shared<std::atomic<bool>>(false);
    connections_.push_back({std::thread([this, fd, n, done] {
                              ServeOne(fd, n);
                              *done = true;
                            }),
                            done});
  }
}

void WorldServer::ServeOne(int fd, int number) {
  {
    Connection conn(WrapSocket(fd));
    conn.SetReadPause(0);
    WorldConnection peer(conn, world_, files_, log_, number);
    if (log_) log_("[" + std::to_string(number) + "] connected");
    peer.Serve();
    // Forget the descriptor before the connection closes it, so Stop never
    // shuts a number the system has given to something else.
    std::lock_guard<std::mutex> lock(mu_);
    openFds_.erase(std::remove(openFds_.begin(), openFds_.end(), fd), openFds_.end());
  }
}

std::size_t WorldServer::OpenConnections() {
  std::lock_guard<std::mutex> lock(mu_);
  return openFds_.size();
}

void WorldServer::JoinEnded() {
  for (auto it = connections_.begin(); it != connections_.end();) {
    if (*it->Done) {
      it->Thread.join();
      it = connections_.erase(it);
    } else {
      ++it;
    }
  }
}

void WorldServer::Stop() {
  stop_ = true;
  if (acceptThread_.joinable()) acceptThread_.join();
  if (clockThread_.joinable()) clockThread_.join();
  std::vector<Peer> peers;
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (const int fd : openFds_) ::shutdown(fd, SHUT_RDWR);
    // Threads are joined only after the lock is released: each ServeOne takes mu_ before it ends,
    // so joining while holding it could deadlock.
    peers.swap(connections_);
  }
  for (auto& p : peers)
    if (p.Thread.joinable()) p.Thread.join();
}

}  // namespace qm::test
