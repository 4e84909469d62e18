// Hands the script room's routines to the rooms before it: the vocabularies
// to the start-up and shutdown, the conditions and trigger kinds to page
// selection, the event engine and the triggers to the frame loop, and the
// running script's cell to the event mover. The program calls it once
// before it starts.
#pragma once

namespace qm {

void InstallScriptHooks();

}  // namespace qm
