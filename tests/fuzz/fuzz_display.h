// The display of the window targets, made once per process: SDL's video on
// its dummy driver, the font, the window skin, the player's sheet and a
// 320 x 240 screen with a sprite engine made afresh for each input. The
// pictures are loaded before the first input empties the client folder.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include "client/graphics/pictures.h"
#include "client/sprites/sprite_engine.h"
#include "client/state/game_state.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/tools/picture_fixtures.h"

namespace qm::fuzz {

struct Display {
  SDL_Surface* Screen = nullptr;
  SDL_Surface* System = nullptr;
  SDL_Surface* Skin = nullptr;
  TTF_Font* Font = nullptr;

  Display() {
    using namespace qm::test;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) __builtin_trap();
    const std::string dir = FreshFolder();
    WritePng(dir + "System.png", SystemSkin());
    WritePng(dir + "joueur.png", CharacterSheet(24, 32, 6, 4, 10));
    System = qm::LoadImage(dir + "System.png", true);
    Skin = qm::LoadImage(dir + "joueur.png", true);
    if (Skin) qm::SetColourKey0(Skin);
    Font = TTF_OpenFont(FreeSansFontPath().c_str(), 10);
    Screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0xF800, 0x07E0, 0x001F, 0);
    if (!System || !Skin || !Font || !Screen) __builtin_trap();
  }

  // The game state takes the display, a copy of the sheet (a skin change
  // frees the one it replaces) and a new, empty engine. Release gives them
  // back before the globals reset.
  void Use() {
    Game.Zoom = 1;
    Game.Font = Font;
    Game.SystemSurface = System;
    Game.SkinSurface = SDL_ConvertSurface(Skin, Skin->format, Skin->flags);
    Game.Screen = Screen;
    delete SpriteEngine;
    SpriteEngine = new TSpriteEngine(Screen);
  }

  // The engine and its sprites go, then the sheet the game holds.
  void Release() {
    delete SpriteEngine;
    SpriteEngine = nullptr;
    if (Game.SkinSurface) SDL_FreeSurface(Game.SkinSurface);
    Game.Font = nullptr;
    Game.SystemSurface = Game.SkinSurface = nullptr;
    Game.Screen = nullptr;
  }

  // Every sprite drawn once, in list order, then one move of the engine.
  static void Frame() {
    if (!SpriteEngine) return;
    for (int i = 0; i < SpriteEngine->Sprites.Count(); ++i) SpriteEngine->Sprites[i]->Draw();
    SpriteEngine->Move();
  }
};

}  // namespace qm::fuzz
