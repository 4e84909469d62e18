/*
 * Moves an event's content between two cells of the event grid. It asks the EventMoves hooks
 * whether a script is running so the script can follow its event, and page selection is redone
 * only outside a script. MarcheEvenement performs the same move and then points the character
 * sprite's walk target at the new cell.
 */
#include "client/graphics/event_moves.h"

#include <utility>

#include "client/graphics/character_sprites.h"
#include "client/world/world_state.h"

namespace qm {

EventMoveServices EventMoves;

bool DeplaceEvenement(TEventGrid& grid, int x, int y, int x2, int y2) {
  return DeplaceEvenement(grid, x, y, x2, y2, EventMoveOptions{});
}

bool DeplaceEvenement(TEventGrid& grid, int x, int y, int x2, int y2, const EventMoveOptions& options) {
  TEventCell* from = grid.Find(x, y);
  TEventCell* to = grid.Find(x2, y2);
  // A cell is never moved onto itself, and a target that already has pages is never overwritten.
  if (!from || !to || from == to || to->HasPages()) return false;

  int sx = 0, sy = 0;
  // Read before the move; the same answer later decides whether the page is selected again.
  const bool running = EventMoves.RunningScriptCell && EventMoves.RunningScriptCell(sx, sy);
  if (options.FollowScript && running && sx == x && sy == y && EventMoves.SetRunningScriptCell)
    EventMoves.SetRunningScriptCell(x2, y2);

  // The timer marks and the step counter belong to the place, not the event.
  to->Pages = std::exchange(from->Pages, {});
  // The emptied cell gets LeftPage, which is -1 unless the caller chose another value.
  to->PageCourante = std::exchange(from->PageCourante, options.LeftPage);
  to->DejaLance = std::exchange(from->DejaLance, {});
  to->Conditions = std::exchange(from->Conditions, {});
  to->Commandes = std::exchange(from->Commandes, {});
  to->AReevaluer = std::exchange(from->AReevaluer, 0);
  to->Sprite = from->Sprite;
  // The source cell drops its sprite link so the sprite belongs to one cell only.
  from->Sprite = nullptr;

  if (auto* character = options.RelinkSprite ? dynamic_cast<TMChar*>(to->Sprite.get()) : nullptr) {
    character->EvX = x2;
    character->EvY = y2;
  }

  if (options.ReselectPage && !running && to->AReevaluer && EventMoves.SelectEventPage) EventMoves.SelectEventPage(x2, y2);
  return true;
}

bool DeplaceEvenement(int x, int y, int x2, int y2) { return DeplaceEvenement(World.EventGrid, x, y, x2, y2); }

bool MarcheEvenement(TEventGrid& grid, int x, int y, int x2, int y2) {
  if (!DeplaceEvenement(grid, x, y, x2, y2)) return false;
  const TEventCell* to = grid.Find(x2, y2);
  if (auto* character = to ? dynamic_cast<TMChar*>(to->Sprite.get()) : nullptr) {
    // The walk target is twice the cell coordinates: cell (5, 7) gives target (10, 14).
    character->CibleX = 2 * x2;
    character->CibleY = 2 * y2;
  }
  return true;
}

}  // namespace qm
