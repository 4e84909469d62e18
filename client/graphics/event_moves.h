// Moving a map event, with its sprite, from one event cell to another.
#pragma once

#include <cstdint>
#include <functional>

#include "client/world/event_cell.h"

namespace qm {

// What the move asks of the script interpreter and of page selection. An
// empty entry means no script is running / nothing to do.
struct EventMoveServices {
  // True while a script runs; then (x, y) is its event cell.
  std::function<bool(int& x, int& y)> RunningScriptCell;
  // The running script's event cell becomes (x, y).
  std::function<void(int x, int y)> SetRunningScriptCell;
  // Selects the page of the event on cell (x, y) again.
  std::function<void(int x, int y)> SelectEventPage;
};

extern EventMoveServices EventMoves;

// What a move does besides carrying the cell's content: the walks of the
// events take all three along; a script's relocation of an event takes none.
struct EventMoveOptions {
  bool FollowScript = true;  // a running script on (x, y) now runs on (x2, y2)
  bool RelinkSprite = true;  // a character's event cell becomes (x2, y2)
  bool ReselectPage = true;  // outside a script, a cell marked for re-evaluation selects its page again
  std::int32_t LeftPage = -1;  // PageCourante of the emptied cell
};

// Moves the content of event cell (x, y) to (x2, y2): pages, current page,
// per-page lists and marks, re-evaluation mark and sprite link (timer marks
// and step counter stay). Nothing when either cell lies outside the grid or
// (x2, y2) already holds pages. True when the content moved.
bool DeplaceEvenement(TEventGrid& grid, int x, int y, int x2, int y2);
bool DeplaceEvenement(TEventGrid& grid, int x, int y, int x2, int y2, const EventMoveOptions& options);
// On the current map.
bool DeplaceEvenement(int x, int y, int x2, int y2);

// An event that walks by itself (the event engine's walkers and followers):
// its content moves as above, then its sprite walks to the new cell (walk
// target (2 x2, 2 y2)). True when it moved.
bool MarcheEvenement(TEventGrid& grid, int x, int y, int x2, int y2);

}  // namespace qm
