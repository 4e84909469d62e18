#include "client/world/script_windows.h"

namespace qm {

ScriptWindowHooks ScriptWindows;

}  // namespace qm
