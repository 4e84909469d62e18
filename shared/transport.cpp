/*
 * Puts two Transport implementations behind factory functions. ConnectSdlNet resolves and opens
 * host:port through SDL_net, and WrapSocket adopts a connected POSIX descriptor. Each one releases
 * its handles in Close, which can be called more than once and also runs from the destructor.
 * After Close, Send returns false and Recv and WaitReadable return -1. Callers can poll with
 * WaitReadable and then call Recv.
 */
#include "shared/transport.h"

#include <SDL_net.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "shared/net_error.h"

namespace qm {
namespace {

class SdlNetTransport final : public Transport {
 public:
  // The one-slot socket set exists only so WaitReadable can poll this socket. If the set cannot be
  // allocated, WaitReadable reports -1, but Send and Recv still work.
  explicit SdlNetTransport(TCPsocket s) : sock_(s), set_(SDLNet_AllocSocketSet(1)) {
    if (set_) SDLNet_TCP_AddSocket(set_, sock_);
  }
  ~SdlNetTransport() override { Close(); }

  bool Send(const void* data, std::size_t n) override {
    if (!sock_) return false;
    // SDLNet_TCP_Send reports how many bytes it sent, and any count short of n counts as failure.
    // The const_cast only suits the API's non-const parameter.
    return SDLNet_TCP_Send(sock_, const_cast<void*>(data), static_cast<int>(n)) == static_cast<int>(n);
  }
  long Recv(void* data, std::size_t max) override {
    if (!sock_) return -1;
    return SDLNet_TCP_Recv(sock_, data, static_cast<int>(max));
  }
  int WaitReadable(int timeoutMs) override {
    if (!sock_ || !set_) return -1;
    // A negative timeout is clamped to 0, so it becomes an immediate check rather than an
    // unbounded wait.
    const int n = SDLNet_CheckSockets(set_, static_cast<Uint32>(timeoutMs < 0 ? 0 : timeoutMs));
    if (n < 0) return -1;
    return (n > 0 && SDLNet_SocketReady(sock_)) ? 1 : 0;
  }
  void Close() override {
    if (set_) {
      SDLNet_FreeSocketSet(set_);
      set_ = nullptr;
    }
    if (sock_) {
      SDLNet_TCP_Close(sock_);
      sock_ = nullptr;
    }
  }

 private:
  TCPsocket sock_;
  SDLNet_SocketSet set_;
};

class FdTransport final : public Transport {
 public:
  explicit FdTransport(int fd) : fd_(fd) {}
  ~FdTransport() override { Close(); }

  bool Send(const void* data, std::size_t n) override {
    const char* p = static_cast<const char*>(data);
    // Partial sends are resumed where they stopped. MSG_NOSIGNAL turns a peer's close into an
    // error return instead of SIGPIPE. An interrupted call is retried, and a result of 0 or an
    // error gives false.
    while (n > 0 && fd_ >= 0) {
      const ssize_t w = ::send(fd_, p, n, MSG_NOSIGNAL);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      p += w;
      n -= static_cast<std::size_t>(w);
    }
    return fd_ >= 0;
  }
  long Recv(void* data, std::size_t max) override {
    if (fd_ < 0) return -1;
    for (;;) {
      const ssize_t r = ::recv(fd_, data, max, 0);
      // An interrupted recv is retried. Otherwise recv's result passes through: 0 when the peer
      // closed, -1 on error.
      if (r < 0 && errno == EINTR) continue;
      return r;
    }
  }
  int WaitReadable(int timeoutMs) override {
    if (fd_ < 0) return -1;
    pollfd p{fd_, POLLIN, 0};
    // A negative timeout becomes 0, because poll would wait forever on -1.
    const int n = ::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
    // An interrupted poll reads as "nothing yet" rather than failure.
    if (n < 0) return errno == EINTR ? 0 : -1;
    return n > 0 ? 1 : 0;
  }
  void Close() override {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<Transport> ConnectSdlNet(const std::string& host, unsigned short port) {
  IPaddress ip;
  if (SDLNet_ResolveHost(&ip, host.c_str(), port) != 0) throw NetError("cannot resolve " + host);
  TCPsocket s = SDLNet_TCP_Open(&ip);
  if (!s) throw NetError(std::string("cannot connect: ") + SDLNet_GetError());
  return std::make_unique<SdlNetTransport>(s);
}

// The descriptor is taken over and closed by the transport's Close or destructor.
std::unique_ptr<Transport> WrapSocket(int fd) { return std::make_unique<FdTransport>(fd); }

}  // namespace qm
