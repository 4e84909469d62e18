#include "client/game/key_events.h"

#include "client/play/program_state.h"
#include "client/sprites/sprite_engine.h"
#include "client/state/frame_hooks.h"
#include "client/state/game_state.h"
#include "client/world/world_state.h"

namespace qm {
namespace {

// A new message-log window, added to the engine and kept; none when the
// window part is not in.
void OpenServMessage() {
  TSprite* window = ProgramHooks.NewServMessage();
  if (window && SpriteEngine) {
    SpriteEngine->AddSprite(window);
    Program.ServMessageWindow = window;
  } else {
    if (window) window->Release();
    Program.ServMessageWindow = nullptr;
  }
}

// F1: small window, large window, no window.
void MessageLogKey(GameState& g) {
  TSprite* window = Program.ServMessageWindow.get();
  if (!window) {
    OpenServMessage();
    g.KeepServerMessages = true;
  } else if (g.ChatLines == 5) {
    g.ChatLines = 22;
    window->Kill();
    OpenServMessage();
  } else if (!window->IsDead) {
    g.ChatLines = 5;
    window->Kill();
    Program.ServMessageWindow = nullptr;
    g.KeepServerMessages = false;
  }
}

// F5: panel shifted (mode 1), panel removed (mode 2), panel back (mode 0).
void StatusModeKey(GameState& g) {
  g.StatsMode += 1;
  if (g.StatsMode == 2) {
    if (TSprite* panel = Program.Stats.get()) panel->Kill();
    Program.Stats = nullptr;
  } else if (g.StatsMode >= 3 || g.StatsMode < 0) {
    g.StatsMode = 0;
    TSprite* panel = ProgramHooks.NewStats();
    if (panel && SpriteEngine) {
      if (ProgramHooks.CharacterSheetOpen()) panel->Z = 450 * g.Zoom;
      SpriteEngine->AddSprite(panel);
      Program.Stats = panel;
    } else if (panel) {
      panel->Release();
    }
  }
}

// Escape: a prompt keeps it; else it closes the chat line; else it closes
// the open window; else it opens the in-game menu.
void EscapeKey(GameState& g) {
  if (g.InputMode) return;
  if (g.ChatInputOpen) {
    g.ChatInputOpen = false;
  } else if (g.MenuOpen || g.SelectionActive || g.EchangeOpen || g.CoffreOpen) {
    g.MenuOpen = false;  // the open window closes itself
  } else {
    ProgramHooks.OpenMenu();
  }
}

bool IsChatKey(const GameState& g, int key) {
  return key == g.Settings.KRETURN || key == SDLK_KP_ENTER || key == SDLK_F3 || key == SDLK_F4 || key == SDLK_F6 ||
         key == SDLK_F7;
}

void KeyDown(GameState& g, const SDL_Event& event) {
  g.KeyboardUsed = true;
  if (g.InDialogue) return;
  const int key = event.key.keysym.sym;

  if (key == SDLK_F1) MessageLogKey(g);
  if (key == SDLK_F5) StatusModeKey(g);
  if (key == g.Settings.KESCAPE) EscapeKey(g);
  if (IsChatKey(g, key) && !g.PlayerDead && !g.InputMode) {
    ProgramHooks.ChatKey(event);
    World.DirectionPas = 0;
  }
  if (g.ChatInputOpen || g.InputMode) {
    ProgramHooks.SaisieTexte(event);
    World.DirectionPas = 0;
  }
  if (g.EchangeOpen) ProgramHooks.TradeGoldKey(event);
  if (g.CoffreOpen) ProgramHooks.ChestAmountKey(event);
  if (key == g.Settings.KSPACE && !g.ChatInputOpen && !g.InputMode && !g.MenuOpen && !g.EchangeOpen &&
      !g.InDialogue && !g.CoffreOpen && !g.SelectionActive && !g.PlayerDead) {
    ProgramHooks.DeclencheEvenement("Appuie sur bouton");
  }
}

}  // namespace

void HandleEvent(const SDL_Event& event) {
  Program.Event = event;
  if (event.type == SDL_QUIT) {
    Game.Quitter = true;
  } else if (event.type == SDL_KEYDOWN) {
    KeyDown(Game, event);
  }
}

void HandleEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

}  // namespace qm
