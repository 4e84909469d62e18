// The start-up's network steps, each with its own failure line: the SDL
// library, the network library, the server's address, the connection. Tests
// put a loopback or failing one in its place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shared/transport.h"

namespace qm::launcher {

inline constexpr std::uint16_t kServerPort = 4468;

class NetStarter {
 public:
  virtual ~NetStarter() = default;
  virtual bool InitSdl() = 0;
  virtual bool InitNet() = 0;
  // Resolves the host with the port into the address the connection uses.
  virtual bool Resolve(const std::string& host, std::uint16_t port) = 0;
  // Opens the connection to the resolved address. Throws NetError.
  virtual std::unique_ptr<Transport> Open() = 0;
  virtual void QuitNet() = 0;
  virtual void QuitSdl() = 0;
};

// SDL (no subsystem) and SDL_net. Starting the network also makes a send on
// a connection the server closed an error instead of a SIGPIPE that would
// end the launcher.
std::unique_ptr<NetStarter> MakeSdlNetStarter();

}  // namespace qm::launcher
