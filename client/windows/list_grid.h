// What the two scrolling list windows (the inventory grid and the spell
// list) share: the cursor moving and scrolling over the grid, the quick keys
// A, Z and E, the cell a name is drawn in and the information line under the
// grid.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "client/sprites/sprite_engine.h"

namespace qm {

class TCurseur;

// A grid `columns` wide showing `rows` rows at a time; the first row shown
// goes from 0 to lastFirstRow.
struct ListGrid {
  int rows;
  int columns;
  int lastFirstRow;
};

// The arrow keys while n is at the threshold, in this order: up and down
// within the rows, left and right within the columns, then down on the last
// row and up on the first, which scroll the first row (when it can go that
// way) and redraw from it. A key that acts plays the cursor sound and sets
// n := 0, so at most one acts in a frame.
void MoveGridCursor(TCurseur& c, std::int32_t& n, std::int32_t& first, const ListGrid& grid, void (*redraw)(int));
// Left and right alone, within `columns`, by the same rule (the chest's grids
// use it too).
void MoveGridColumn(TCurseur& c, std::int32_t& n, int columns);
// Left and right between column 0 and column `last`, `step` columns at a
// time, while n is at the threshold: a move plays the cursor sound (on the
// new column's channel when `channelByColumn`, else on channel 0) and sets
// n := 0. The yes/no boxes and the inventory's action bar use it too.
void StepColumn(TCurseur& c, std::int32_t& n, int last, int step, bool channelByColumn);

// The quick keys A, Z and E while n is at the threshold: each plays the
// confirm sound on its channel (1, 2, 3) and calls bind(position, this
// window's slot, the other kind's slot); a binding sets n := 0. `spells`
// picks the spell slots (AM, ZM, EM) as the window's own, else the objects'.
void QuickSlotKeys(std::int32_t& n, int position, bool spells, bool (*bind)(int, int&, int&));

// A name at (x, y) pixels on a list window's picture, cut at `width` pixels.
// Frees the text.
void BlitNameCell(SDL_Surface* image, SDL_Surface* text, int x, int y, int width);

// Clears the information line under a list window's grid. False when there
// is no window or no picture to draw on.
bool ClearInformationLine(TSprite* window);

}  // namespace qm
