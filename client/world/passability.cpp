/*
 * Answers walking questions over the world state. Tile layers are looked up in the tile set's
 * passability planes, an event cell blocks through its current page, and CellEnterable joins the
 * two. LineWalkable steps cell by cell from the player toward a target, asking CellEnterable at
 * each cell. The overloads without a world read the global World and Game.
 */
#include "client/world/passability.h"

#include <cstdlib>

#include "client/state/game_state.h"

namespace qm {

bool EventCellBlocking(const TEventGrid& events, int x, int y) {
  const TEventCell* cell = events.Find(x, y);
  if (!cell) return false;
  const TEventPage* page = cell->CurrentPage();
  return page != nullptr && page->Bloquant;
}

bool EventCellBlocking(int x, int y) { return EventCellBlocking(World.EventGrid, x, y); }

bool TilesPassable(const WorldState& world, int c, int r) {
  const TMapTile* tile = world.TileGrid.Find(c, r);
  if (!tile) return false;
  // A layer whose column is 0 or less is skipped; layer 1 is rated on plane 0 and layer 2 on plane
  // 1.
  if (tile->Col1 > 0 && !TilePassable(world.ChipsetBlocks, 0, tile->Col1, tile->Ligne1)) return false;
  if (tile->Col2 > 0 && !TilePassable(world.ChipsetBlocks, 1, tile->Col2, tile->Ligne2)) return false;
  return true;
}

bool CellEnterable(const WorldState& world, int c, int r) {
  if (!TilesPassable(world, c, r)) return false;
  if (const TEventCell* cell = world.EventGrid.Find(c, r); cell && cell->HasPages()) {
    const TEventPage* page = cell->CurrentPage();
    // An event on layer 2 is passed over even when its Bloquant flag is set.
    if (page && page->Couche != 2 && EventCellBlocking(world.EventGrid, c, r)) return false;
  }
  return true;
}

int RoundDiv32(int n) {
  // floor((2n + 32) / 64), with a floor division for negative numerators.
  const long long num = 2LL * n + 32;
  // Traced example: n = -49 gives num = -66. C++ division truncates that to -1, and the nonzero
  // negative remainder moves it to -2, matching round(-1.53).
  long long q = num / 64;
  if (num % 64 != 0 && num < 0) --q;
  return static_cast<int>(q);
}

bool LineWalkable(const WorldState& world, const WalkOrigin& o, int tx, int ty) {
  // Left wins over Right, and Up over Down, because they are assigned later; with no key held the
  // nudge is (-8, 4).
  int dx = -8, dy = 4;
  if (o.Right) dx = -8;
  if (o.Left) dx = 8;
  if (o.Down) dy = -8;
  if (o.Up) dy = 8;
  // CaseX*16 pixels plus the step offset and the nudge, rounded over 32, give a cell. CaseX 5 with
  // offset 0 and no key gives 72, then 2, and a target tx of 5 also gives ex 2.
  int sx = RoundDiv32(o.CaseX * 16 + o.DecalagePasX + dx);
  int sy = RoundDiv32(o.CaseY * 16 + o.DecalagePasY + dy);
  const int ex = tx / 2, ey = ty / 2;
  while (sx != ex || sy != ey) {
    // Each step moves one cell along the axis with the larger remaining gap, x on a tie, so (0,0)
    // to (3,1) tests (1,0), (2,0), (3,0), (3,1). The end cell is tested; the start cell is not.
    if (std::abs(sx - ex) >= std::abs(sy - ey)) {
      sx += sx < ex ? 1 : -1;
    } else {
      sy += sy < ey ? 1 : -1;
    }
    if (!CellEnterable(world, sx, sy)) return false;
  }
  return true;
}

WalkOrigin CurrentWalkOrigin() {
  WalkOrigin o;
  o.CaseX = Game.Joueur.CaseX;
  o.CaseY = Game.Joueur.CaseY;
  o.DecalagePasX = World.DecalagePasX;
  o.DecalagePasY = World.DecalagePasY;
  const auto& keys = Game.KeyState;
  // A key code outside KeyState counts as not held.
  const auto held = [&](int key) { return key >= 0 && key < static_cast<int>(keys.size()) && keys[static_cast<std::size_t>(key)] != 0; };
  o.Up = held(Game.Settings.KUP);
  o.Down = held(Game.Settings.KDOWN);
  o.Left = held(Game.Settings.KLEFT);
  o.Right = held(Game.Settings.KRIGHT);
  return o;
}

bool LineWalkable(int tx, int ty) { return LineWalkable(World, CurrentWalkOrigin(), tx, ty); }

}  // namespace qm
