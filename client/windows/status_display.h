// The status display as a whole: the refreshes other parts call after
// changing what it shows, and the hooks through which the frame loop creates
// it and the earlier rooms refresh it.
#pragma once

namespace qm {

// Each does nothing while its sprite does not exist.
void RefreshStatsPanel();
void RefreshHealthFlask();
void RefreshManaFlask();
void RefreshChatBar();

// Sets the frame loop's creation hooks and the refresh hooks of the
// dispatcher, the fight messages, the controls and the player-data read.
void InstallStatusDisplay();

}  // namespace qm
