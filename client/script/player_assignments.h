// Assignments whose left side is one of the player's "%...%" tokens: the
// player's values, flags, position, look and the script's blocks and timers.
#pragma once

#include <string>

#include "client/state/game_state.h"
#include "client/world/world_state.h"

namespace qm {

enum class PlayerAssignment {
  Unknown,   // no token of the list: the caller ends the game
  Local,     // done; the server is not told
  Reported,  // done; the change report goes out
};

// The left side compared exactly (letter case counting) with the 48 tokens.
// The tokens marked "poll first" read the player data before the right side
// is evaluated.
PlayerAssignment AssignPlayerVariable(GameState& g, WorldState& w, const std::string& left,
                                      const std::string& right);

// A new sprite for the local player in place of the one there is (nothing
// when there is none or no engine).
void RenewPlayerSprite();

}  // namespace qm
