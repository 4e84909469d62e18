// The frame loop: one frame draws the map and the sprites, runs the timed
// events, handles the window system's events, polls the server, counts the
// frames of a death and respawns, carries out a pending map change, runs the
// player's controls, moves the sprites, shows the picture and waits for the
// frame's deadline. The loop runs until Quitter is set.
#pragma once

#include <SDL.h>

namespace qm {

struct GameState;

// Frames until Quitter is set (tested at the end of each frame).
void FrameLoop();
// One frame, in order.
void RunFrame();

// The respawn, 601 frames after the death: back to the respawn place with
// full health, "34:" sent, and the map change due in the same frame.
void Respawn();

// The map change: the loading picture, the new map, the sprites rebuilt.
// Every sprite is released with the engine's Clear; every reference to a
// window or a status sprite is forgotten and every window-open flag cleared,
// so nothing is left locked without a window on screen. A map that fails to
// load sets Quitter and creates no sprite.
void ChangeMap();

// Clears every window-open flag.
void ClearWindowFlags(GameState& g);

// Creates and adds the status display (the panel when `panel` is set, the
// two flasks and the chat bar) and, when `messageLog` is set, a new F1
// message-log window; keeps them in Program.
void CreateStatusSprites(bool panel, bool messageLog);

// The client's key-state array from SDL's (pumping the pending events first).
void CopyKeyState(GameState& g);

}  // namespace qm
