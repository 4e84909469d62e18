// LauncherMain: the program body. Makes the main window and the launcher's
// logic, arms the one-shot start-up timer, runs the toolkit's loop until the
// main window closes, then ends the launcher.
#pragma once

#include <string>

namespace qm::launcher::ui {

// `programPath`: the launcher's own program file (its folder is the
// program folder). Returns the process exit code.
int LauncherMain(const std::string& programPath);

// The launcher's program file, from the system.
std::string OwnProgramPath(const char* argv0);

}  // namespace qm::launcher::ui
