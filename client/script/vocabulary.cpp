#include "client/script/vocabulary.h"

#include "shared/ascii_case.h"

namespace qm {

ScriptVocabulary Vocabulary;

namespace {

constexpr const char* kTriggerKinds[] = {"Appuie sur bouton", "Attaque", "En contact", "Automatique",
                                         "Auto une seul fois"};

constexpr const char* kScriptVariables[] = {
    "%Name%", "%UpperName%", "%Classe%", "%Force%", "%Dext%", "%Constit%", "%Magie%", "%Attaque%",
    "%Defense%", "%Vie%", "%VieMax%", "%CurrentMag%", "%MagMax%", "%Alignement%", "%Reputation%", "%Gold%",
    "%Lvl%", "%LvlPoint%", "%CurrentXP%", "%NextXP%", "%Inventaire%", "%Timer%", "%Visible%", "%Bloque%",
    "%CaseX%", "%CaseY%", "%EvCaseX%", "%EvCaseY%", "%Direction%", "%Groupe%", "%Guilde%", "%Rang%",
    "%KillPlayer%", "%CentreX%", "%CentreY%", "%String1%", "%String2%", "%String3%", "%BloqueChangeSkin%",
    "%Grade%", "%BloqueAttaque%", "%BloqueMagie%", "%BloqueDialogue%", "%Effect%", "%BloqueAttaqueLocal%",
    "%BloqueMagieLocal%", "%BloqueDefense%", "%BloqueDefenseLocal%", "%BloqueChevauchement%", "%Position%",
    "%NbObjetInventaire%", "%Arme%", "%Bouclier%", "%Casque%", "%Armure%", "%Timer2%", "%Timer3%"};

constexpr const char* kEventProperties[] = {".Name%", ".CaseX%", ".CaseY%", ".Chipset%", ".Bloquant%",
                                            ".Transparent%", ".Visible%", ".TypeAnim%", ".Direction%", ".X%",
                                            ".Y%", ".W%", ".H%", ".NumAnim%", ".Vitesse%"};

constexpr const char* kScriptCommands[] = {"Message(", "Conditio", "AddObjec", "DelObjec", "Teleport", "ChangeRe",
                                           "ChangeSk", "InputQue", "OnResult", "QueryEnd", "Magasin(", "Coffre('",
                                           "PlayMusi", "StopMusi", "PlaySoun", "ChAttaqu", "ChBlesse", "AddMagie",
                                           "DelMagie", "GenereMo", "TueMonst", "SScroll(", "Attente("};

}  // namespace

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
