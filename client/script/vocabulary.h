// The words of the script language, built once at start-up: the command keys
// (the first eight characters of a command line), the trigger kinds and their
// copy, the player-variable tokens an assignment may set, the event-property
// suffixes, and the three keywords the interpreter skips blocks by.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm {

inline constexpr const char* kTriggerKinds[] = {"Appuie sur bouton", "Attaque", "En contact", "Automatique",
                                                "Auto une seul fois"};

inline constexpr const char* kScriptVariables[] = {
    "%Name%", "%UpperName%", "%Classe%", "%Force%", "%Dext%", "%Constit%", "%Magie%", "%Attaque%",
    "%Defense%", "%Vie%", "%VieMax%", "%CurrentMag%", "%MagMax%", "%Alignement%", "%Reputation%", "%Gold%",
    "%Lvl%", "%LvlPoint%", "%CurrentXP%", "%NextXP%", "%Inventaire%", "%Timer%", "%Visible%", "%Bloque%",
    "%CaseX%", "%CaseY%", "%EvCaseX%", "%EvCaseY%", "%Direction%", "%Groupe%", "%Guilde%", "%Rang%",
    "%KillPlayer%", "%CentreX%", "%CentreY%", "%String1%", "%String2%", "%String3%", "%BloqueChangeSkin%",
    "%Grade%", "%BloqueAttaque%", "%BloqueMagie%", "%BloqueDialogue%", "%Effect%", "%BloqueAttaqueLocal%",
    "%BloqueMagieLocal%", "%BloqueDefense%", "%BloqueDefenseLocal%", "%BloqueChevauchement%", "%Position%",
    "%NbObjetInventaire%", "%Arme%", "%Bouclier%", "%Casque%", "%Armure%", "%Timer2%", "%Timer3%"};

inline constexpr const char* kEventProperties[] = {
    ".Name%", ".CaseX%", ".CaseY%", ".Chipset%", ".Bloquant%", ".Transparent%", ".Visible%", ".TypeAnim%",
    ".Direction%", ".X%", ".Y%", ".W%", ".H%", ".NumAnim%", ".Vitesse%"};

inline constexpr const char* kScriptCommands[] = {
    "Message(", "Conditio", "AddObjec", "DelObjec", "Teleport", "ChangeRe", "ChangeSk", "InputQue",
    "OnResult", "QueryEnd", "Magasin(", "Coffre('", "PlayMusi", "StopMusi", "PlaySoun", "ChAttaqu",
    "ChBlesse", "AddMagie", "DelMagie", "GenereMo", "TueMonst", "SScroll(", "Attente("};

// Positions in ScriptCommands.
enum ScriptCommand : int {
  kCmdMessage = 0, kCmdConditio, kCmdAddObjet, kCmdDelObjet, kCmdTeleport, kCmdChangeRe, kCmdChangeSkin,
  kCmdInputQuery, kCmdOnResult, kCmdQueryEnd, kCmdMagasin, kCmdCoffre, kCmdPlayMusic, kCmdStopMusic,
  kCmdPlaySound, kCmdChAttaque, kCmdChBlesse, kCmdAddMagie, kCmdDelMagie, kCmdGenereMonstre,
  kCmdTueMonstre, kCmdSScroll, kCmdAttente,
};

// Positions in TriggerKinds.
enum TriggerKind : int {
  kTriggerButton = 0,   // "Appuie sur bouton"
  kTriggerAttack,       // "Attaque"
  kTriggerContact,      // "En contact"
  kTriggerAuto,         // "Automatique"
  kTriggerAutoOnce,     // "Auto une seul fois"
};

// Positions in EventProperties.
enum EventProperty : int {
  kPropName = 0, kPropCaseX, kPropCaseY, kPropChipset, kPropBloquant, kPropTransparent, kPropVisible,
  kPropTypeAnim, kPropDirection, kPropX, kPropY, kPropW, kPropH, kPropNumAnim, kPropVitesse,
};

struct ScriptVocabulary {
  std::vector<std::string> ScriptCommands;    // 23 command keys
  std::vector<std::string> TriggerKinds;      // 5 trigger-kind texts
  std::vector<std::string> TriggerKindsCopy;  // the same five, for page selection and the engine
  std::vector<std::string> ScriptVariables;   // 57 assignable player-variable tokens
  std::vector<std::string> EventProperties;   // 15 property suffixes
  std::string MotCleConditio, MotCleOnResult, MotCleQueryEnd;
};

extern ScriptVocabulary Vocabulary;

// Fills every list and keyword in the start-up order; FreeVocabularies
// empties them (shutdown).
void InitVocabularies();
void FreeVocabularies();
// Sets the three block keywords.
void InitMotsCles();

// The first position of `text` in `list`, letter case ignored (A-Z), or -1.
int IndexOf(const std::vector<std::string>& list, std::string_view text);
// Whether a condition line names a trigger kind (letter case ignored).
bool IsTriggerKind(std::string_view line);

}  // namespace qm
