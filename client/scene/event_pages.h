// Page selection of the current map's events: which page of each event is the
// current one, and the event sprites brought in line with it.
#pragma once

#include <functional>
#include <string>

#include "client/sprites/sprite_engine.h"
#include "client/state/game_state.h"
#include "client/world/world_state.h"

namespace qm {

// What page selection asks of the script room. An empty entry: every
// condition line holds / no line names a trigger kind.
struct EventPageServices {
  // One condition line of a page of the event on cell (x, y).
  std::function<bool(int x, int y, const std::string& line)> EvaluateCondition;
  // Whether a condition line names a trigger kind (it then always holds).
  std::function<bool(const std::string& line)> IsTriggerKind;
};

extern EventPageServices EventPageHooks;

// Picks the current page of the event on cell (x, y): the first page whose
// condition lines all hold, else the last page; an event with one page
// always shows it. Clears the cell's AReevaluer, resets the timer marks of
// every page that fails, and lowers the TimerCible targets to the nearest
// mark still ahead. Nothing for a cell outside the grid or without pages.
void SelectEventPage(WorldState& world, GameState& game, int x, int y);
void SelectEventPage(int x, int y);

// Re-selects the pages of the events around the player and the view, drops
// the selection of the others, and adapts, kills or re-creates the sprites
// of the events whose page changed. Nothing while a map change is pending. A
// call made while one runs (a "133" answer let in by a server variable's
// fetch) is carried out once the running one is done.
void RefreshEvents();

// The showing part of an event engine run: within the engine's window
// around the view (none while a map change is pending), a cell whose page
// is not selected gets one, a page that shows a picture within reach gets
// its sprite, and a sprite whose page shows none is killed and forgotten.
// Event movement, timer marks and automatic scripts are the engine's own.
void ShowEventSprites();

// The sprite of the current page of cell (x, y) (by its TypeAnim), added to
// the sprite engine and remembered by the cell; a transparent page's picture
// gets alpha 128. Null, and nothing added, when the page is hidden, has no
// picture, has a TypeAnim without a sprite, or there is no engine.
TSprite* AddEventSprite(int x, int y);

}  // namespace qm
