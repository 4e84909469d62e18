/*
 * Handles keys for the scrolling grid windows. Every handler takes the window's repeat counter n,
 * acts only once n has reached kRepeatFrames, and resets it to 0 on an action, which paces key
 * repeat. MoveGridCursor combines row moves, column moves through MoveGridColumn and StepColumn,
 * and scrolling at the edges. QuickSlotKeys binds the cursor position through A, Z and E, while
 * BlitNameCell and ClearInformationLine draw on the window picture.
 */
#include "client/windows/list_grid.h"

#include "client/graphics/text.h"
#include "client/graphics/window_surface.h"
#include "client/state/game_state.h"
#include "client/windows/window_frame.h"
#include "client/windows/window_services.h"

namespace qm {

void MoveGridCursor(TCurseur& c, std::int32_t& n, std::int32_t& first, const ListGrid& grid, void (*redraw)(int)) {
  const ClientSettings& k = Game.Settings;
  auto moved = [&] {
    WindowSound(kCursorSound, c.Colonne);
    n = 0;
  };
  // Each key that acts sets n := 0, so this order picks the one key that acts
  // when several are held: a move within the grid wins over a scroll at its
  // edge (Up and Left on the top row move left).
  if (n >= kRepeatFrames && KeyDown(k.KUP) && c.Ligne > 0) {
    c.Ligne -= 1;
    moved();
  }
  if (n >= kRepeatFrames && KeyDown(k.KDOWN) && c.Ligne < grid.rows - 1) {
    c.Ligne += 1;
    moved();
  }
  MoveGridColumn(c, n, grid.columns);
  // At the scroll limit the key still plays the sound and resets n, so holding it keeps the normal
  // repeat pace without moving.
  if (n >= kRepeatFrames && KeyDown(k.KDOWN) && c.Ligne >= grid.rows - 1) {
    moved();
    if (first < grid.lastFirstRow) {
      first += 1;
      redraw(first);
    }
  }
  if (n >= kRepeatFrames && KeyDown(k.KUP) && c.Ligne <= 0) {
    moved();
    if (first > 0) {
      first -= 1;
      redraw(first);
    }
  }
}

void MoveGridColumn(TCurseur& c, std::int32_t& n, int columns) { StepColumn(c, n, columns - 1, 1, true); }

void StepColumn(TCurseur& c, std::int32_t& n, int last, int step, bool channelByColumn) {
  const ClientSettings& k = Game.Settings;
  auto moved = [&] {
    WindowSound(kCursorSound, channelByColumn ? c.Colonne : 0);
    n = 0;
  };
  if (n >= kRepeatFrames && KeyDown(k.KLEFT) && c.Colonne > 0) {
    // The bounds test only checks the edge, so a step larger than 1 relies on the caller's column
    // layout to stay in range.
    c.Colonne -= step;
    moved();
  }
  if (n >= kRepeatFrames && KeyDown(k.KRIGHT) && c.Colonne < last) {
    c.Colonne += step;
    moved();
  }
}

void QuickSlotKeys(std::int32_t& n, int position, bool spells, bool (*bind)(int, int&, int&)) {
  ClientSettings& k = Game.Settings;
  // References tie each key to its two slot fields in Game.Settings, so bind writes the chosen
  // slot straight into the settings.
  struct Quick {
    int key, channel;
    int& object;
    int& spell;
  };
  for (Quick q : {Quick{k.KA, 1, k.AO, k.AM}, Quick{k.KZ, 2, k.ZO, k.ZM}, Quick{k.KE, 3, k.EO, k.EM}}) {
    if (n < kRepeatFrames || !KeyDown(q.key)) continue;
    WindowSound(kConfirmSound, q.channel);
    // The window's own slot is always passed second and the other kind's third, so one bind
    // signature serves both the inventory and the spell list.
    const bool bound = spells ? bind(position, q.spell, q.object) : bind(position, q.object, q.spell);
    // A refused binding leaves n as it was, so another quick key held in the same frame can still
    // act.
    if (bound) n = 0;
  }
}

void BlitNameCell(SDL_Surface* image, SDL_Surface* text, int x, int y, int width) {
  // The picture's clip rectangle is saved and put back, so the cut at the cell width does not
  // limit later drawing.
  const SDL_Rect keep = image->clip_rect;
  SDL_Rect cell{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(width),
                static_cast<Uint16>(text->h)};
  SDL_SetClipRect(image, &cell);
  BlitText(text, image, cell.x, cell.y);
  SDL_SetClipRect(image, &keep);
  SDL_FreeSurface(text);
}

bool ClearInformationLine(TSprite* window) {
  if (!window || !window->Image) return false;
  const int z = WindowZoom();
  // A blank window strip, 260 by 15 units pasted at y 225, paints over the old line; if the strip
  // cannot be built the line stays but true is still returned.
  if (SDL_Surface* strip = BuildWindowSurface(260 * z, 15 * z)) {
    SDL_Rect at{0, static_cast<Sint16>(225 * z), 0, 0};
    SDL_BlitSurface(strip, nullptr, window->Image, &at);
    SDL_FreeSurface(strip);
  }
  return true;
}

}  // namespace qm
