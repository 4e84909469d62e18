// The script's double: the character that walks in the local player's place
// while a script scrolls the camera or moves the player.
#pragma once

#include "client/graphics/character_sprites.h"

namespace qm {

// Doublure, created when there is none: the player's sprite is killed and a
// character of kind 2 that looks and stands like the player takes its place.
// Null without a sprite engine.
TMChar* EnsureScriptDouble();

}  // namespace qm
