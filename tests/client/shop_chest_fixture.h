// What the shop and chest tests share: a few priced objects, the player
// Arthur on map 3, key presses that leave the controller ready again, and a
// real loopback link to the test server, which serves the player data from a
// LinkWorld and records every message the windows send.
#pragma once

#include <SDL_net.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/state/data_tables.h"
#include "shared/transport.h"
#include "tests/client/window_harness.h"
#include "tests/server/link_scenarios.h"
#include "tests/server/test_server.h"

namespace qm::test {

enum ShopObject { kPotion = 1, kEther, kSword, kShield };

class ShopChestTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    auto object = [](const std::string& name, int type, std::int32_t price, const std::string& description = "") {
      TObjet o;
      o.Nom = name;
      o.Type = static_cast<std::int16_t>(type);
      o.Prix = price;
      o.Description = description;
      return o;
    };
    auto& list = Game.Tables.ObjectList;
    list.push_back(object("Potion", 0, 15, "rend 20 points de vie"));
    list.push_back(object("Ether", 0, 9));
    list.push_back(object("Epee", 1, 2000000000));
    list.push_back(object("Bouclier", 5, 100));
    Game.PlayerName = "Arthur";
    Game.MsgPrefix = "Arthur,3,";
    Game.NameMap = "Arthur,3";
    Game.Joueur.MapNumber = 3;
    world->Player.MapName = "Depart";
  }

  void TearDown() override {
    if (Game.Link) Game.Link->Close();
    Game.Link.reset();
    if (server) server->Finish(10000);
    WindowTest::TearDown();
  }

  // One press of a key, then frames enough for any controller to act again.
  void Press(int key) {
    Hold({key});
    Frame();
    Release();
    Frames(12);
  }

  // The inventory of both the client and the server's player data.
  void Carry(int slot, int object) {
    Game.Joueur.Inventaire[static_cast<std::size_t>(slot)] = static_cast<std::int16_t>(object);
    world->Player.Inventaire[static_cast<std::size_t>(slot)] = static_cast<std::int16_t>(object);
  }
  void FillInventory(int object) {
    for (int i = 0; i < 100; ++i) Carry(i, object);
  }
  void HaveGold(std::int64_t gold, std::int64_t bank = 0) {
    Game.Joueur.Gold = world->Player.Gold = gold;
    Game.Joueur.Banque = world->Player.Banque = bank;
  }
  int At(int slot) const { return Game.Joueur.Inventaire[static_cast<std::size_t>(slot)]; }

  // The windows' real routines over a loopback link to the test server
  // (sounds and the status refresh still recorded).
  void Connect() {
    static const bool netReady = SDLNet_Init() == 0;
    ASSERT_TRUE(netReady);
    server = std::make_unique<TestServer>();
    server->Run(ServeLink(world));
    Game.Link = std::make_unique<Connection>(ConnectSdlNet("127.0.0.1", server->Port()), clock);
    Game.Link->SetReceiveTimeout(5000);
    WindowHooks = WindowServices{};
    WindowHooks.PlaySound = [this](const std::string& name, int channel) {
      sounds.push_back(name + "@" + std::to_string(channel));
    };
    WindowHooks.RefreshStatus = [this] { calls.push_back("stats"); };
    WindowHooks.RefreshEvents = [this] { calls.push_back("events"); };
  }
  // Closes the link; what the server received, the player-data requests left out.
  std::vector<std::string> Disconnect() {
    Game.Link->Close();
    EXPECT_TRUE(server->Finish(10000)) << server->Report();
    Game.Link.reset();
    std::vector<std::string> out;
    for (const std::string& m : server->Received())
      if (m.rfind("playerinfo:", 0) != 0) out.push_back(m);
    server.reset();
    return out;
  }

  std::shared_ptr<LinkWorld> world = std::make_shared<LinkWorld>();
  std::unique_ptr<TestServer> server;
};

}  // namespace qm::test
