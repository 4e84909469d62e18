// The dispatcher: each line of the input is one server answer, applied in
// turn over a game that knows a few maps, objects, monsters and spells. Built
// twice: without sprites, and (QM_FUZZ_SPRITES) over a real sprite engine
// with the player's sprite, character sheets, the window skin and the font.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "client/game/dispatcher.h"
#include "client/state/game_state.h"
#include "client/world/world_state.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/quiet_hooks.h"
#include "tests/fuzz/small_game.h"
#include "tests/server/in_process_client.h"

#ifdef QM_FUZZ_SPRITES
#include <SDL.h>
#include <SDL_ttf.h>

#include "client/graphics/character_view.h"
#include "client/graphics/pictures.h"
#include "client/graphics/player_sprite.h"
#include "client/sprites/sprite_engine.h"
#include "tests/tools/picture_fixtures.h"
#endif

namespace {

#ifdef QM_FUZZ_SPRITES
// Built once per process as a static local. It keeps the folder holding the written pictures,
// along with the surfaces and the font that each input hands to Game.
struct Screen {
  std::string Dir;
  SDL_Surface* Surface = nullptr;
  SDL_Surface* System = nullptr;
  SDL_Surface* Skin = nullptr;
  TTF_Font* Font = nullptr;
  Screen() {
    using namespace qm::test;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) __builtin_trap();
    // Written once: this target never empties its folder.
    Dir = qm::fuzz::FreshFolder();
    WritePng(Dir + "Chipset\\joueur.png", CharacterSheet(24, 32, 6, 4, 10));
    WritePng(Dir + "Chipset\\monstre.png", CharacterSheet(16, 16, 6, 4, 100));
    WritePng(Dir + "Chipset\\guerrier01.png", CharacterSheet(24, 32, 6, 4, 200));
    WritePng(Dir + "System.png", SystemSkin());
    System = qm::LoadImage(Dir + "System.png", true);
    Skin = qm::LoadImage(Dir + "Chipset\\joueur.png", true);
    qm::SetColourKey0(Skin);
    Font = TTF_OpenFont(FreeSansFontPath().c_str(), 10);
    // A 320 x 240, 32-bit software surface with red, green and blue masks and no alpha; the engine
    // of every input draws into it.
    Surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    // A failed load or open traps at once, since every input depends on all four.
    if (!System || !Skin || !Font || !Surface) __builtin_trap();
  }
};
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Made on the first input and copied into Game on each one after the globals reset.
  static const qm::DataTables tables = qm::fuzz::SmallTables();
  static const qm::DispatchServices services = qm::fuzz::QuietServices();
#ifdef QM_FUZZ_SPRITES
  static Screen screen;
  // After a completed run the engine is already null and this delete does nothing.
  delete qm::SpriteEngine;
  qm::SpriteEngine = nullptr;
  qm::test::ResetClientGlobals();
  qm::Game.AppDir = screen.Dir;
  qm::Game.SystemSurface = screen.System;
  qm::Game.SkinSurface = screen.Skin;
  qm::Game.Font = screen.Font;
  qm::SpriteEngine = new qm::TSpriteEngine(screen.Surface);
  // The character hooks are set to do nothing.
  qm::CharacterHooks.Fetch = [](const std::string&) {};
  qm::CharacterHooks.PlaySound = [](const std::string&, int) {};
  // The grids are sized 30 x 30, so the player's square at 10,10 lies inside both.
  qm::World.TileGrid.Resize(30, 30);
  qm::World.EventGrid.Resize(30, 30);
  qm::TSpriteEngine* engine = qm::SpriteEngine;
#else
  qm::test::ResetClientGlobals();
  qm::Game.AppDir = qm::fuzz::FreshFolder();
  // Without sprites the dispatcher is handed a null engine.
  qm::TSpriteEngine* engine = nullptr;
#endif
  // This build never calls FreshFolder per input, so the clock is reset here; every input then
  // starts from the same ticks and random numbers.
  qm::fuzz::ResetClock();
  qm::Game.Clk = &qm::fuzz::FuzzClock();
  qm::Game.Tables = tables;
  qm::Game.PlayerName = "Arthur";
  qm::Game.MsgPrefix = "Arthur,1,";
  qm::Game.NameMap = "Arthur,1";
  qm::Game.Joueur.MapNumber = 1;
  qm::Game.Joueur.Vie = 50;
  qm::Game.Joueur.VieMax = 80;
  qm::Game.Joueur.CaseX = 10;
  qm::Game.Joueur.CaseY = 10;
#ifdef QM_FUZZ_SPRITES
  // Once added, the sprite belongs to the engine; Player only points at it.
  auto* player = new qm::TPlayer();
  engine->AddSprite(player);
  qm::Player = player;
#endif

  // SplitAt always yields at least one part, so an empty input still applies one empty answer.
  for (const std::string& answer : qm::fuzz::SplitAt(qm::fuzz::AsText(data, size), '\n')) {
    qm::Game.RecvBuffer = answer;
    try {
      // A throwing answer is dropped and the next line runs over whatever state it left.
      qm::GereMsg(qm::Game, qm::World, qm::Dispatcher, engine, services);
    } catch (const std::exception&) {
    }
#ifdef QM_FUZZ_SPRITES
    // One engine move after each answer lets the sprites act on it before the next answer.
    engine->Move();
#endif
  }
#ifdef QM_FUZZ_SPRITES
  // Nothing of this input outlives it: the sprites go with their engine.
  delete qm::SpriteEngine;
  qm::SpriteEngine = nullptr;
  qm::Player = nullptr;
  qm::Doublure = nullptr;
  // Only Game's pointers are cleared; screen keeps the surfaces and font for the next input.
  qm::Game.SystemSurface = qm::Game.SkinSurface = nullptr;
  qm::Game.Font = nullptr;
#endif
  // The globals are reset again so nothing of this input stays in them.
  qm::test::ResetClientGlobals();
  return 0;
}
