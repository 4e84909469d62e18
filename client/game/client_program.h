// The client program from its entry to its exit code: start-up, frame loop
// and FermeClient, with every failure that no step handles caught here.
#pragma once

#include <string>

namespace qm {

// Runs the client and returns its exit code: 0 after a game that ended
// through Quitter; keys::ClientExitStartup when the start-up ended early
// (the unusable hand-off file included); keys::ClientExitUnhandled after a
// failure no step handles, which is logged, followed by the shutdown steps
// that can still run (the quick slots written back, the connection closed).
int RunClient(const char* argv0);
// The same for a program file given by its path (the client folder is its
// folder).
int RunClientAt(const std::string& programPath);

}  // namespace qm
