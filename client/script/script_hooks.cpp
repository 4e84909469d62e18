#include "client/script/script_hooks.h"

#include "client/core/frame_hooks.h"
#include "client/graphics/event_moves.h"
#include "client/script/conditions.h"
#include "client/script/event_engine.h"
#include "client/script/script_interpreter.h"
#include "client/script/vocabulary.h"
#include "client/world/event_pages.h"

namespace qm {

void InstallScriptHooks() {
  ProgramHooks.InitVocabularies = [] { InitVocabularies(); };
  ProgramHooks.FreeVocabularies = [] { FreeVocabularies(); };
  EventPageHooks.EvaluateCondition = [](int x, int y, const std::string& line) {
    return EvaluateCondition(x, y, line);
  };
  EventPageHooks.IsTriggerKind = [](const std::string& line) { return IsTriggerKind(line); };

  ProgramHooks.GereEvenements = [](bool force) { GereEvenements(force); };
  ProgramHooks.DeclencheEvenement = [](const std::string& kind) { DeclencheEvenement(kind); };
  // The running or waiting script follows its event when the event moves.
  EventMoves.RunningScriptCell = [](int& x, int& y) {
    if (!ScriptBusy()) return false;
    x = CurrentScript.CellX;
    y = CurrentScript.CellY;
    return true;
  };
  EventMoves.SetRunningScriptCell = [](int x, int y) {
    CurrentScript.CellX = x;
    CurrentScript.CellY = y;
  };
}

}  // namespace qm
