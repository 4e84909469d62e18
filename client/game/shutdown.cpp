#include "client/game/shutdown.h"

#include <SDL.h>
#include <SDL_net.h>
#include <SDL_ttf.h>

#include <exception>
#include <string>

#include "client/game/dispatcher.h"
#include "client/graphics/character_sprites.h"
#include "client/graphics/fades.h"
#include "client/graphics/map_view.h"
#include "client/graphics/player_sprite.h"
#include "client/play/program_state.h"
#include "client/sprites/sprite_engine.h"
#include "client/state/client_settings.h"
#include "client/state/frame_hooks.h"
#include "client/state/game_state.h"
#include "client/state/sound.h"
#include "client/world/map_events.h"
#include "client/world/world_state.h"
#include "shared/logger.h"

namespace qm {
namespace {

constexpr const char* kArea = "FermeClient";

// One step of the shutdown: a failure is logged and the next step runs.
template <class F>
void Step(F&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    LogError(e.what(), kArea);
  } catch (...) {
    LogError("Erreur inconnue", kArea);
  }
}

void FreeSurface(SDL_Surface*& s) {
  if (s) SDL_FreeSurface(s);
  s = nullptr;
}

}  // namespace

void ShutdownLibraries() {
  Step([] {
    if (Program.JoystickHandle) SDL_JoystickClose(Program.JoystickHandle);
    Program.JoystickHandle = nullptr;
  });
  Step([] {
    if (Game.Link) Game.Link->Close();
    Game.Link.reset();
  });
  Step([] {
    if (Program.NetStarted) SDLNet_Quit();
    Program.NetStarted = false;
  });
  Step([] {
    if (Game.Font) TTF_CloseFont(Game.Font);
    Game.Font = nullptr;
  });
  Step([] {
    if (Program.SoundStarted) CloseSound();
    Program.SoundStarted = false;
  });
  Step([] {
    if (Program.TtfStarted) TTF_Quit();
    Program.TtfStarted = false;
  });
  Step([] {
    if (Program.SdlStarted) SDL_Quit();
    Program.SdlStarted = false;
    Game.Screen = nullptr;
  });
}

void FermeClient() {
  // The quick slots, into the file as it is now.
  Step([] {
    if (!Program.SettingsRead || Game.AppDir.empty()) return;
    const ClientSettings& s = Game.Settings;
    const TRaccourci slots{s.AM, s.AO, s.ZM, s.ZO, s.EM, s.EO};
    if (!WriteQuickSlots(Game.AppDir + "client.ini", slots)) {
      LogError("Impossible d'enregistrer les raccourcis dans client.ini", kArea);
    }
  });

  // The tables and lists; the sprite engine releases every sprite.
  Step([] { Game.Tables = DataTables{}; });
  Step([] {
    Dispatcher = DispatcherState{};
    ArtworkList.clear();
    ClearEventGrid(World.EventGrid);
    World.ServerVarNames.clear();
    World.ServerVarValues.clear();
    ProgramHooks.FreeLists();
  });
  Step([] {
    Player = nullptr;
    Doublure = nullptr;
    Program.Stats = Program.FioleVie = Program.FioleMana = Program.ChatSprite = nullptr;
    Program.ServMessageWindow = nullptr;
    ProgramHooks.ForgetWindows();
    delete SpriteEngine;
    SpriteEngine = nullptr;
  });

  // The pictures.
  Step([] {
    FreeSurface(Game.SkinSurface);
    FreeSurface(Game.SystemSurface);
    FreeSurface(View.DarknessSurface);
    View.Cuts.reset();  // the tile pieces and their hold on the tile set
    FreeMapPictures(World);
    ProgramHooks.FreeWeatherImages();
  });

  // The script vocabularies.
  Step([] { ProgramHooks.FreeVocabularies(); });

  // The connection, the font, the sound and the libraries.
  ShutdownLibraries();
}

}  // namespace qm
