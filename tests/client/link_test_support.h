// A game state connected over loopback to a test server, in a temporary
// client folder, with a fake clock (no real pauses) and a log file to read.
#pragma once

#include <SDL_net.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/state/game_state.h"
#include "shared/logger.h"
#include "shared/transport.h"
#include "tests/server/link_scenarios.h"
#include "tests/server/test_server.h"
#include "tests/tools/fake_clock.h"
#include "tests/tools/temp_dir.h"

namespace qm::test {

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool netReady = SDLNet_Init() == 0;
    ASSERT_TRUE(netReady);
    g = std::make_unique<GameState>();
    g->AppDir = dir.Path();
    g->Clk = &clock;
    StartLog(dir / "client");
  }
  void TearDown() override { StopLog(); }

  // Connects the game state to the server (its scripts must be running).
  void Connect() {
    g->Link = std::make_unique<Connection>(ConnectSdlNet("127.0.0.1", server.Port()), clock);
    g->Link->SetReceiveTimeout(5000);
  }
  // Closes the client side and waits for the scripts.
  void Finish() {
    if (g->Link) g->Link->Close();
    EXPECT_TRUE(server.Finish(10000)) << server.Report();
  }
  std::string LogText() const { return FileExists(dir / "client.log") ? ReadFile(dir / "client.log") : ""; }
  bool Logged(const std::string& part) const { return LogText().find(part) != std::string::npos; }

  TempDir dir;
  FakeClock clock;
  TestServer server;
  std::unique_ptr<GameState> g;
};

}  // namespace qm::test
