// Hands the script room's routines to the rooms before it: the vocabularies
// to the start-up and shutdown, the conditions and trigger kinds to page
// selection. The program calls it once before it starts.
#pragma once

namespace qm {

void InstallScriptHooks();

}  // namespace qm
