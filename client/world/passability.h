// Walking questions about the current map: does an event block its cell, can
// a cell be entered, is there a clear straight walk from the player to a
// position.
#pragma once

#include <cstdint>

#include "client/world/world_state.h"

namespace qm {

// Whether the current page of the event on cell (x, y) blocks walking. A cell
// outside the map, without pages or without a selected page does not block.
bool EventCellBlocking(const TEventGrid& events, int x, int y);
bool EventCellBlocking(int x, int y);

// Whether both tile layers of cell (c, r) are passable (a layer without a
// tile does not count); false outside the map.
bool TilesPassable(const WorldState& world, int c, int r);

// Whether cell (c, r) can be entered: both tile layers passable and no
// blocking event (an event on layer 2 never blocks). A cell outside the map,
// or a tile outside the loaded tile set, cannot be entered.
bool CellEnterable(const WorldState& world, int c, int r);

// Where the walk starts: the player's half-cell, the offset of the step being
// walked, and which arrow keys are held.
struct WalkOrigin {
  int CaseX = 0, CaseY = 0;
  int DecalagePasX = 0, DecalagePasY = 0;
  bool Up = false, Down = false, Left = false, Right = false;
};

// Whether every cell on the straight walk from the player's cell to the cell
// of half-cell (tx, ty) can be entered; the start cell is not tested.
bool LineWalkable(const WorldState& world, const WalkOrigin& origin, int tx, int ty);
// Over the game state: the player's position and the held arrow keys.
bool LineWalkable(int tx, int ty);
WalkOrigin CurrentWalkOrigin();

// round(n / 32) with an exact half going up (2.5 -> 3, -2.5 -> -2).
int RoundDiv32(int n);

}  // namespace qm
