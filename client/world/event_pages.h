// Page selection of the current map's events. The map load calls
// RefreshEvents once the map and the player's data are in place.
#pragma once

namespace qm {

// Re-selects the pages of the events near the player and brings their
// sprites in line. Page selection is not in yet: does nothing for now.
void RefreshEvents();

}  // namespace qm
