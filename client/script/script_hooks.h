// Hands the script room's routines to the rooms before it: the vocabularies
// to the start-up and shutdown, the conditions and trigger kinds to page
// selection, and the showing of the events' sprites to the event engine's
// runs. The program calls it once before it starts.
#pragma once

namespace qm {

void InstallScriptHooks();

}  // namespace qm
