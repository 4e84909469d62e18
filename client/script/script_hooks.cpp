#include "client/script/script_hooks.h"

#include "client/core/frame_hooks.h"
#include "client/graphics/event_moves.h"
#include "client/script/event_engine.h"
#include "client/script/script_calls.h"
#include "client/script/script_interpreter.h"

namespace qm {

void InstallScriptHooks() {
  ProgramHooks.GereEvenements = [](bool force) { GereEvenements(force); };
  ProgramHooks.DeclencheEvenement = [](const std::string& kind) { DeclencheEvenement(kind); };
  EventMoves.RunningScriptCell = [](int& x, int& y) {
    if (!ScriptBusy()) return false;
    x = Script.CellX;
    y = Script.CellY;
    return true;
  };
  EventMoves.SetRunningScriptCell = [](int x, int y) {
    Script.CellX = x;
    Script.CellY = y;
  };
  EventMoves.SelectEventPage = [](int x, int y) { SelectPage(x, y); };
}

}  // namespace qm
