// The game state and the world of the script tests: a player, an object
// table, an event grid of 10 x 10 cells, the vocabularies, a fake clock, and,
// for the tests that fetch server variables, a loopback connection to a test
// server. Everything global is put back after each test.
#pragma once

#include <SDL_net.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/scene/event_pages.h"
#include "client/script/vocabulary.h"
#include "client/state/game_state.h"
#include "client/world/world_state.h"
#include "shared/transport.h"
#include "tests/server/test_server.h"
#include "tests/tools/fake_clock.h"

namespace qm::test {

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    Game.Clk = &clock;
    Game.PlayerName = "Alice";
    Game.MsgPrefix = "Alice,0,";
    World.EventGrid.Resize(10, 10);
    InitVocabularies();
  }
  void TearDown() override {
    if (Game.Link) Game.Link->Close();
    Reset();
  }

  static void Reset() {
    Game = GameState{};
    World = WorldState{};
    FreeVocabularies();
    EventPageHooks = EventPageServices{};
  }

  // Connects the game state to the test server (its scripts must be set).
  void Connect(std::vector<Script> scripts) {
    static const bool netReady = SDLNet_Init() == 0;
    ASSERT_TRUE(netReady);
    server.Run(std::move(scripts));
    Game.Link = std::make_unique<Connection>(ConnectSdlNet("127.0.0.1", server.Port()), clock);
    Game.Link->SetReceiveTimeout(5000);
    Game.Link->SetReadPause(0);
  }
  void Finish() {
    if (Game.Link) Game.Link->Close();
    EXPECT_TRUE(server.Finish(10000)) << server.Report();
  }

  // An event on cell (x, y) whose pages bear `name`; page i has the
  // condition lines conditions[i].
  TEventCell& PutEvent(int x, int y, const std::string& name, std::vector<std::vector<std::string>> conditions) {
    TEventCell& cell = World.EventGrid(x, y);
    cell.Pages.assign(conditions.size(), TEventPage{});
    for (TEventPage& p : cell.Pages) {
      p.Name = name;
      p.CaseX = x;
      p.CaseY = y;
    }
    cell.Conditions = std::move(conditions);
    cell.Commandes.assign(cell.Pages.size(), {});
    cell.DejaLance.assign(cell.Pages.size(), 0);
    return cell;
  }

  // The object table: object 1 "Epee", 2 "Bouclier rond", 3 "Cle".
  static void PutObjects() {
    for (const char* name : {"Epee", "Bouclier rond", "Cle"}) {
      TObjet o;
      o.Nom = name;
      Game.Tables.ObjectList.push_back(o);
    }
  }

  FakeClock clock;
  TestServer server;
};

}  // namespace qm::test
