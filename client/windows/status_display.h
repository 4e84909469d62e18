// The refreshes of the status display that other parts call after changing
// what it shows (the earlier rooms reach them through their hooks).
#pragma once

namespace qm {

// Each does nothing while its sprite does not exist.
void RefreshStatsPanel();
void RefreshHealthFlask();
void RefreshManaFlask();
void RefreshChatBar();

}  // namespace qm
