// A dispatcher of its own for each test: a game state, a world, the lasting
// dispatcher state, and services that record what the handlers send and
// refresh instead of reaching a server or the status sprites.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/game/dispatcher.h"
#include "shared/logger.h"
#include "tests/tools/fake_clock.h"
#include "tests/tools/temp_dir.h"

namespace qm::test {

class DispatchTest : public ::testing::Test {
 protected:
  // Also run again by table tests between cases: everything starts afresh.
  void SetUp() override {
    sent.clear();
    calls.clear();
    state = DispatcherState{};
    g = std::make_unique<GameState>();
    world = std::make_unique<WorldState>();
    g->AppDir = dir.Path();
    g->Clk = &clock;
    g->PlayerName = "Arthur";
    g->MsgPrefix = "Arthur,3,";
    g->NameMap = "Arthur,3";
    g->Joueur.Vie = 50;
    g->Joueur.VieMax = 80;
    StartLog(dir / "client");
    services.Send = [this](const std::string& text) { sent.push_back(text); };
    services.ReadPlayerInfo = [this] { calls.push_back("playerinfo"); };
    services.RefreshEvents = [this] { calls.push_back("events"); };
    services.RefreshHealthFlask = [this] { calls.push_back("vie"); };
    services.RefreshManaFlask = [this] { calls.push_back("mana"); };
    services.RefreshStatus = [this] { calls.push_back("status"); };
    services.ShowServerMessage = [this](const std::string& text) { calls.push_back("show:" + text); };
  }
  void TearDown() override { StopLog(); }

  // Dispatches one answer; a failure passes to the test.
  void Run(const std::string& answer) {
    g->RecvBuffer = answer;
    GereMsg(*g, *world, state, engine, services);
  }
  // Dispatches one answer that must fail; returns the failure's message.
  std::string RunFailing(const std::string& answer) {
    g->RecvBuffer = answer;
    try {
      GereMsg(*g, *world, state, engine, services);
    } catch (const std::exception& e) {
      EXPECT_TRUE(g->RecvBuffer.empty());
      return e.what();
    }
    ADD_FAILURE() << "no failure for " << answer;
    return {};
  }
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call ? 1 : 0;
    return n;
  }
  std::string LogText() const { return FileExists(dir / "client.log") ? ReadFile(dir / "client.log") : ""; }

  TempDir dir;
  FakeClock clock;
  std::unique_ptr<GameState> g;
  std::unique_ptr<WorldState> world;
  DispatcherState state;
  DispatchServices services;
  TSpriteEngine* engine = nullptr;
  std::vector<std::string> sent;
  std::vector<std::string> calls;
};

}  // namespace qm::test
