#include "client/script/script_hooks.h"

#include "client/core/frame_hooks.h"
#include "client/script/conditions.h"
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
  // Until the event engine is in, its runs show the events' sprites.
  ProgramHooks.GereEvenements = [](bool) { ShowEventSprites(); };
}

}  // namespace qm
