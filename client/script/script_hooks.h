// Plugs the script room into the hooks of the earlier rooms: the frame
// loop's event engine and triggers, and the event mover's questions about
// the running script.
#pragma once

namespace qm {

void InstallScriptHooks();

}  // namespace qm
