// The trade window under the server's trade messages: over a real sprite
// engine with the window skin and the font, the partner Mireille on the map
// and her trade window open, each line of the input is one server answer
// ("13", "18", "76", "22", "121", "156", "102" and any other), applied and
// followed by a frame. A line that begins with "K" holds the keys its next
// bytes name for one frame (arrows, Space, Return, Escape); one that begins
// with "G" types its next byte into the gold offer.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "client/game/dispatcher.h"
#include "client/game/room_links.h"
#include "client/graphics/character_lookup.h"
#include "client/graphics/character_sprites.h"
#include "client/graphics/pictures.h"
#include "client/sprites/sprite_engine.h"
#include "client/state/game_state.h"
#include "client/state/key_state.h"
#include "client/windows/trade_controllers.h"
#include "client/windows/window_services.h"
#include "client/world/world_state.h"
#include "tests/fuzz/fuzz_display.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/quiet_hooks.h"
#include "tests/server/in_process_client.h"
#include "tests/tools/key_events.h"

namespace {

void HoldKeys(const std::string& line) {
  const qm::ClientSettings& k = qm::Game.Settings;
  const int keys[] = {k.KUP, k.KDOWN, k.KLEFT, k.KRIGHT, k.KSPACE, k.KRETURN, k.KESCAPE};
  qm::Game.KeyState.fill(0);
  for (std::size_t i = 1; i < line.size() && i < 4; ++i)
    qm::SetKey(qm::Game, keys[static_cast<unsigned char>(line[i]) % std::size(keys)], 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static qm::fuzz::Display display;
  static const qm::DispatchServices services = qm::fuzz::QuietServices();
  qm::test::ResetClientGlobals();
  qm::Game.AppDir = qm::fuzz::FreshFolder();
  qm::Game.Clk = &qm::fuzz::FuzzClock();
  display.Use();
  qm::InstallRoomLinks();
  qm::fuzz::QuietWindows();
  qm::Game.PlayerName = "Arthur";
  qm::Game.MsgPrefix = "Arthur,1,";
  qm::Game.NameMap = "Arthur,1";
  qm::Game.Joueur.Vie = 50;
  qm::Game.Joueur.VieMax = 80;
  qm::Game.Joueur.Gold = 700;
  qm::Game.Tables.ObjectList.resize(3);
  for (std::size_t i = 0; i < 3; ++i) qm::Game.Tables.ObjectList[i].Nom = "Objet" + std::to_string(i + 1);
  for (std::size_t i = 0; i < 8; ++i) qm::Game.Joueur.Inventaire[i] = static_cast<std::int16_t>(i % 4);
  qm::SpriteEngine->AddSprite(new qm::TMChar("Mireille", "", "", "", "", "", "", 0, 0, 24, 32, 12, 10, 0, 0, 2, 0,
                                             0, 10, qm::kSpriteOtherPlayer, 0, 1, false));
  qm::Game.RecvBuffer = "18:Mireille|";
  qm::GereMsg(qm::Game, qm::World, qm::Dispatcher, qm::SpriteEngine, services);

  for (const std::string& line : qm::fuzz::SplitAt(qm::fuzz::AsText(data, size), '\n')) {
    if (!line.empty() && line[0] == 'K') {
      HoldKeys(line);
    } else if (!line.empty() && line[0] == 'G') {
      const unsigned char c = line.size() > 1 ? static_cast<unsigned char>(line[1]) : '0';
      qm::TradeGoldKey(qm::test::Key(c == 8 ? SDLK_BACKSPACE : c, c));
    } else {
      qm::Game.KeyState.fill(0);
      qm::Game.RecvBuffer = line;
      try {
        qm::GereMsg(qm::Game, qm::World, qm::Dispatcher, qm::SpriteEngine, services);
      } catch (const std::exception&) {
      }
    }
    qm::fuzz::Display::Frame();
  }
  // Nothing of this input outlives it: the sprites go with their engine.
  display.Release();
  qm::test::ResetClientGlobals();
  return 0;
}
