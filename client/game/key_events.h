// The window system's events of the frame loop: the quit request and the
// key-down table (the F1 message log, the F5 status mode, Escape and the
// in-game menu, the chat line keys, typing into the chat line or a prompt,
// the trade and chest amounts, the action key).
#pragma once

#include <SDL.h>

namespace qm {

// Handles one event over the game state and Program. The F1 rows are
// exclusive among themselves (one press makes one change), and so are the
// Escape rows (closing the chat line does not also open the menu).
void HandleEvent(const SDL_Event& event);

// Every pending event, in turn.
void HandleEvents();

}  // namespace qm
