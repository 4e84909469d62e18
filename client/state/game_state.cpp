#include "client/state/game_state.h"

namespace qm {

GameState Game;

}  // namespace qm
