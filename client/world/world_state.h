// The state of the current map: what a map load builds (the event grid, the
// tiles, the tile set's passability and pictures), the map change flags, the
// player's step offsets, and the script and event state that a load resets.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/sprites/sprite_engine.h"
#include "client/state/file_updater.h"
#include "client/world/event_cell.h"
#include "client/world/map_records.h"

namespace qm {

// What the map load calls outside the world. An empty entry falls back to
// the real routine (download, send, pictures, sound, page selection) or,
// for the routines of later parts, is skipped.
struct MapLoadServices {
  // The file updater over the game state's connection.
  std::function<std::vector<ItemStatus>(const std::string& names, bool CheckCrc)> Download;
  std::function<void(const std::string& text)> Send;
  std::function<SDL_Surface*(const std::string& path, bool tinted)> LoadPicture;
  // The rain sound on channel 5, endless; and freeing that channel's sound.
  std::function<void()> StartRainSound;
  std::function<void()> StopRainSound;
  std::function<void(const std::string& name)> PlayMusic;
  std::function<void()> RefreshEvents;
  // Later parts: the player's skin picture reloaded when it is loaded, the
  // weather pictures reloaded, the cache of other characters' descriptions
  // emptied.
  std::function<void()> ReloadPlayerSkin;
  std::function<void()> ReloadWeather;
  std::function<void()> ClearCharacterCache;
};

struct WorldState {
  // The current map, replaced at every load. The map number is the player
  // record's MapNumber.
  std::int32_t ZoneType = 0;
  TEventGrid EventGrid;
  TTileGrid TileGrid;
  TChipsetBlocks ChipsetBlocks;
  std::string ChipsetName;                // the tile set's file, as the map table names it
  SDL_Surface* ChipsetSurface = nullptr;  // colour key 0
  SDL_Surface* MapBackground = nullptr;   // none when the map has no background

  // Map change: the load runs with MapLoading set (a frame that finds it set
  // does nothing); TargetMapNumber is the map the server announced (0 none).
  bool MapLoading = false;
  bool MapChangePending = false;
  std::int32_t TargetMapNumber = 0;

  // The player's pixel offset within the half-cell step being walked (-8..8)
  // and the direction of the last step (1 up, 2 right, 3 down, 4 left, 0
  // none); written by the player controls.
  std::int32_t DecalagePasX = 0, DecalagePasY = 0;
  std::int32_t DirectionPas = 0;

  // Map loads so far: a run of scripts or events that sees it change knows
  // the map it worked on is gone.
  std::uint32_t MapLoadCount = 0;

  // Script and event state that every map load resets.
  bool ScriptChanged = false;
  bool VerrouAuto = false;
  std::int32_t ScriptWait = 0;
  SpriteRef<TSprite> ScriptWaitSprite;
  std::vector<std::string> ServerVarNames, ServerVarValues;

  MapLoadServices Services;
};

extern WorldState World;

// Frees the tile-set and background pictures (shutdown, tests).
void FreeMapPictures(WorldState& world);

}  // namespace qm
