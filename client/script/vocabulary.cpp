/*
 * Fills the single global Vocabulary from the fixed text tables and looks texts up in those lists
 * with letter case ignored. InitVocabularies first resets everything through FreeVocabularies, so
 * a second call rebuilds the lists instead of appending to them. IsTriggerKind answers from the
 * fixed table while TriggerKindsCopy is still empty.
 */
#include "client/script/vocabulary.h"

#include "shared/ascii_case.h"

namespace qm {

ScriptVocabulary Vocabulary;

void InitMotsCles() {
  Vocabulary.MotCleConditio = "Conditio";
  Vocabulary.MotCleOnResult = "OnResult";
  Vocabulary.MotCleQueryEnd = "QueryEnd";
}

void InitVocabularies() {
  FreeVocabularies();
  for (const char* kind : kTriggerKinds) Vocabulary.TriggerKinds.emplace_back(kind);
  Vocabulary.TriggerKindsCopy = Vocabulary.TriggerKinds;
  InitMotsCles();
  for (const char* name : kScriptVariables) Vocabulary.ScriptVariables.emplace_back(name);
  for (const char* suffix : kEventProperties) Vocabulary.EventProperties.emplace_back(suffix);
  for (const char* key : kScriptCommands) Vocabulary.ScriptCommands.emplace_back(key);
}

void FreeVocabularies() { Vocabulary = ScriptVocabulary{}; }

// A linear scan that returns the lowest matching position, so IndexOf(TriggerKinds, "attaque")
// gives 1 and an unknown text gives -1.
int IndexOf(const std::vector<std::string>& list, std::string_view text) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (SameIgnoringCase(list[i], text)) return static_cast<int>(i);
  }
  return -1;
}

bool IsTriggerKind(std::string_view line) {
  // Before the start-up fills the lists the fixed texts still answer.
  if (Vocabulary.TriggerKindsCopy.empty()) {
    for (const char* kind : kTriggerKinds) {
      if (SameIgnoringCase(kind, line)) return true;
    }
    return false;
  }
  return IndexOf(Vocabulary.TriggerKindsCopy, line) >= 0;
}

}  // namespace qm
