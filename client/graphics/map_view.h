// The map view: one whole frame of the game picture (background, the two
// tile layers around the player, the sprites with the darkness or fog
// overlay between the world and the interface, black bars round the picture).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "client/sprites/sprite_engine.h"
#include "client/world/map_records.h"
#include "shared/clock.h"

namespace qm {

// The tile set cut into one surface per tile, each made when first drawn.
struct TileCuts;

struct MapViewState {
  // Camera position and target in logical pixels; (-1, -1) follows the player.
  std::int32_t CameraX = -1, CameraY = -1;
  std::int32_t CibleCameraX = -1, CibleCameraY = -1;
  // Offset of the view from the player-centred view (written every frame).
  std::int32_t ScrollX = 0, ScrollY = 0;
  // Fog scroll position, kept for the whole run.
  std::int32_t BrouillardX = 0, BrouillardY = 0;
  // The darkness mask (colour key 0) and the fog picture; set by their owners.
  SDL_Surface* DarknessSurface = nullptr;
  SDL_Surface* FogSurface = nullptr;
  // Cut from the tile set the last frame drew; made again when the set, its
  // colour key or the zoom changes.
  std::shared_ptr<TileCuts> Cuts;
};

extern MapViewState View;

// Everything one frame reads besides the view state.
struct MapFrame {
  SDL_Surface* Screen = nullptr;
  int Zoom = 1;
  int DecalageX = 0, DecalageY = 0;  // origin of the game picture on the screen
  int CaseX = 0, CaseY = 0;          // the player's half-cell
  int DecalagePasX = 0, DecalagePasY = 0;
  int CentreX = 0, CentreY = 0;  // shift of the player's place, half-cells
  int Effect = 0;                // 1 darkness, 6 fog
  int DirectionPas = 0;          // 1 up, 2 right, 3 down, 4 left
  const TTileGrid* Tiles = nullptr;
  SDL_Surface* Chipset = nullptr;
  SDL_Surface* Background = nullptr;
  TSpriteEngine* Sprites = nullptr;
  Clock* Clk = nullptr;  // random numbers of the fog
};

// Paints one frame onto frame.Screen; does not flip.
void DrawMap(MapViewState& view, const MapFrame& frame);
// Over the game state, the world and the sprite engine.
void DrawMap();
MapFrame CurrentMapFrame();

}  // namespace qm
