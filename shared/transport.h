// The byte pipe under a connection: SDL_net for the programs, plain sockets
// for the test server, memory for codec tests.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace qm {

class Transport {
 public:
  virtual ~Transport() = default;
  // Sends every byte; false when the connection failed.
  virtual bool Send(const void* data, std::size_t n) = 0;
  // Receives up to `max` bytes, waiting for at least one; returns the count,
  // 0 on a closed connection, negative on failure.
  virtual long Recv(void* data, std::size_t max) = 0;
  // 1 when data (or a close) is waiting within `timeoutMs`, 0 when not, -1 on failure.
  virtual int WaitReadable(int timeoutMs) = 0;
  virtual void Close() = 0;
};

// SDL_net connection to host:port (SDLNet_Init must have run). Throws NetError.
std::unique_ptr<Transport> ConnectSdlNet(const std::string& host, unsigned short port);

// A connected POSIX socket descriptor (taken over).
std::unique_ptr<Transport> WrapSocket(int fd);

}  // namespace qm
