/*
 * Runs the network start-up on SDL and SDL_net. Resolve only checks that the host resolves and
 * then keeps the name and port. Open later connects with that saved name and port, not with the
 * resolved address, so Resolve has to succeed before Open.
 */
#include "launcher/core/net_starter.h"

#include <SDL.h>
#include <SDL_net.h>
#include <signal.h>

namespace qm::launcher {
namespace {

class SdlNetStarter final : public NetStarter {
 public:
  bool InitSdl() override { return SDL_Init(0) == 0; }
  bool InitNet() override {
    ::signal(SIGPIPE, SIG_IGN);
    return SDLNet_Init() == 0;
  }
  bool Resolve(const std::string& host, std::uint16_t port) override {
    IPaddress ip;
    if (SDLNet_ResolveHost(&ip, host.c_str(), port) != 0) return false;
    // The name and port are stored only after a successful resolve; the resolved address itself is
    // dropped.
    host_ = host;
    port_ = port;
    return true;
  }
  // Without a successful Resolve this connects to an empty host on port 0.
  std::unique_ptr<Transport> Open() override { return ConnectSdlNet(host_, port_); }
  void QuitNet() override { SDLNet_Quit(); }
  void QuitSdl() override { SDL_Quit(); }

 private:
  std::string host_;
  std::uint16_t port_ = 0;
};

}  // namespace

std::unique_ptr<NetStarter> MakeSdlNetStarter() { return std::make_unique<SdlNetStarter>(); }

}  // namespace qm::launcher
