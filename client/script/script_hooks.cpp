#include "client/script/script_hooks.h"

#include <exception>

#include "client/graphics/event_moves.h"
#include "client/scene/event_pages.h"
#include "client/script/conditions.h"
#include "client/script/event_engine.h"
#include "client/script/script_interpreter.h"
#include "client/script/vocabulary.h"
#include "client/state/frame_hooks.h"
#include "shared/logger.h"

namespace qm {

void InstallScriptHooks() {
  ProgramHooks.InitVocabularies = [] { InitVocabularies(); };
  ProgramHooks.FreeVocabularies = [] { FreeVocabularies(); };
  // A page condition that cannot be decided (a server variable the link
  // cannot bring) does not hold: the frame loop goes on, and the poll meets
  // the broken link next.
  EventPageHooks.EvaluateCondition = [](int x, int y, const std::string& line) {
    try {
      return EvaluateCondition(x, y, line);
    } catch (const std::exception& e) {
      LogError("Condition ind\xE9" "cidable (" + line.substr(0, 100) + ") : " + e.what(), "Script");
      return false;
    }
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
