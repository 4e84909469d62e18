// The player controls against the test server: a game state connected over
// loopback, a small map (12 x 10 cells of a passable tile, with tiles that
// block on either layer), a sprite engine holding the player, and key states
// scripted frame by frame into the client's key-state array.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "client/graphics/character_sprites.h"
#include "client/play/player_controls.h"
#include "client/state/key_state.h"
#include "client/world/world_state.h"
#include "tests/client/link_test_support.h"
#include "tests/server/controls_scenarios.h"

namespace qm::test {

// Tiles of the test tile set: (1, 1) passable, (2, 1) blocks on the ground
// layer, (1, 2) blocks on the upper layer.
inline constexpr TMapTile kFloor{1, 1, 0, 0};
inline constexpr TMapTile kWall{2, 1, 0, 0};
inline constexpr TMapTile kRoof{1, 1, 1, 2};

class ControlsTest : public LinkTest {
 public:
  // Open to the case tables of the tests.
  using LinkTest::clock;
  using LinkTest::g;

 protected:
  void SetUp() override {
    LinkTest::SetUp();
    g->PlayerName = "Arthur";
    g->MsgPrefix = "Arthur,3,";
    g->Joueur.Vie = 10;
    g->Joueur.SonAttaque = "Sound\\Epee.wav";
    w.ZoneType = 1;
    w.TileGrid.Resize(12, 10);
    for (TMapTile& t : w.TileGrid.Cells()) t = kFloor;
    for (auto& plane : w.ChipsetBlocks.Plane) {
      plane.Resize(2, 2);
      for (auto& b : plane.Cells()) b = 1;
    }
    w.ChipsetBlocks.Plane[0](1, 0) = 0;
    w.ChipsetBlocks.Plane[1](0, 1) = 0;
    w.EventGrid.Resize(12, 10);
    engine = std::make_unique<TSpriteEngine>(nullptr);
    player = new TPlayer();
    engine->AddSprite(player);
    PlaceAt(6, 6, 2);

    services.DeclencheEvenement = [this](const std::string& kind) { triggers.push_back(kind); };
    services.PlaySound = [this](const std::string& name, int channel, int repeats) {
      sounds.push_back(name + "@" + std::to_string(channel) + "x" + std::to_string(repeats));
    };
  }

  void TearDown() override {
    engine.reset();
    LinkTest::TearDown();
  }


 public:
  // The player on half-cell (x, y), facing `direction`, standing in the
  // normal pose.
  void PlaceAt(int x, int y, int direction) {
    g->Joueur.CaseX = static_cast<std::int16_t>(x);
    g->Joueur.CaseY = static_cast<std::int16_t>(y);
    g->Joueur.Direction = direction;
    w.DecalagePasX = w.DecalagePasY = 0;
    w.DirectionPas = 0;
    player->EtatAnim = kAnimNormal;
    player->CompteurAction = 0;
  }

  // The keys held from the next frame on.
  void Hold(std::initializer_list<int> keys) { held.assign(keys.begin(), keys.end()); }
  void Release() { held.clear(); }

  // Frames of the controls with the held keys copied into the array first,
  // as the frame loop copies SDL's.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      g->KeyState.fill(0);
      for (int key : held) SetKey(*g, key, 1);
      GereJoueur(*g, w, engine.get(), *player, services);
      ++frame;
    }
  }

  // A character standing on half-cell (x, y): kind 2 another player, 6 a monster.
  TMChar* AddCharacter(const std::string& name, std::uint8_t kind, int x, int y) {
    auto* c = new TMChar(name, "", "", "", "", "", "", 0, 0, 24, 32, x, y, 0, 0, 2, 0, 0, 10, kind, 0, 1, false);
    engine->AddSprite(c);
    return c;
  }

  // A page on event cell (x, y), current.
  void AddEvent(int x, int y, bool blocking, int layer) {
    TEventPage page;
    page.Name = "Pancarte";
    page.Bloquant = blocking;
    page.Couche = static_cast<std::int16_t>(layer);
    page.Visible = true;
    TEventCell& cell = w.EventGrid(x, y);
    cell.Pages = {page};
    cell.PageCourante = 0;
  }

  const ClientSettings& K() const { return g->Settings; }

  WorldState w;
  std::unique_ptr<TSpriteEngine> engine;
  TPlayer* player = nullptr;
  ControlServices services;
  std::vector<int> held;
  std::vector<std::string> triggers;
  std::vector<std::string> sounds;
  int frame = 0;
};

}  // namespace qm::test
