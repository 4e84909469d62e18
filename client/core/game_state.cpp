#include "client/core/game_state.h"

namespace qm {

GameState Game;

}  // namespace qm
