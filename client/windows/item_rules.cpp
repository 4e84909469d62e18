/*
 * Judges an object against a player record. One class test and one test of attributes and level
 * feed all four results: the name colour, the text of unmet requirements, the usable flag and the
 * information line. The int overloads turn a 0-based index into the object number by adding 1 and
 * read Game.Joueur. TexteInformationObjet takes the number itself and subtracts 1 before asking
 * for the requirement text.
 */
#include "client/windows/item_rules.h"

#include "client/graphics/text.h"
#include "client/state/data_tables.h"
#include "client/state/game_state.h"

namespace qm {
namespace {

// Classe 0 suits every class; otherwise Classe is the class id plus one, e.g. Classe 3 suits only
// ClassId 2.
bool WrongClass(const TObjet& o, const PlayerRecord& p) { return o.Classe > 0 && o.Classe - 1 != p.ClassId; }

bool LacksSomething(const TObjet& o, const PlayerRecord& p) {
  // Any single attribute or the level below its requirement is enough; an equal value meets it.
  return p.Force < o.ReqForce || p.Dext < o.ReqDext || p.Constit < o.ReqConstit || p.Magie < o.ReqMagie ||
         p.Lvl < o.ReqLvl;
}

}  // namespace

SDL_Color CouleurObjet(const TObjet& o, const PlayerRecord& p) {
  if (WrongClass(o, p)) return TextBlack;
  if (LacksSomething(o, p)) return TextRed;
  // Only positive attribute gains count as a bonus; negative values leave the name white.
  if (o.Force > 0 || o.Dext > 0 || o.Constit > 0 || o.Magie > 0) return ItemPaleYellow;
  return TextWhite;
}

SDL_Color CouleurObjet(int objectIndex) {
  const TObjet* o = ObjectByNumber(objectIndex + 1);
  return o ? CouleurObjet(*o, Game.Joueur) : TextWhite;
}

std::string TexteConditionObjet(const TObjet& o, const PlayerRecord& p, const TClasse& classe) {
  if (WrongClass(o, p)) return "ne convient pas aux " + classe.Nom;
  std::string text;
  // Appends one piece per failed requirement, in the order of the calls below, e.g. ReqForce 12
  // with Force 9 gives "+3 Force ".
  auto need = [&](int required, int has, const char* word) {
    if (has < required) text += "+" + std::to_string(required - has) + word;
  };
  need(o.ReqForce, p.Force, " Force ");
  need(o.ReqDext, p.Dext, " Dext ");
  need(o.ReqConstit, p.Constit, " Const ");
  need(o.ReqMagie, p.Magie, " Magie ");
  need(o.ReqLvl, p.Lvl, " Lvl");
  // The prefix is added only when at least one piece was written, so callers can test the result
  // for empty.
  return text.empty() ? text : "n\xE9" "cessite " + text;
}

std::string TexteConditionObjet(int objectIndex) {
  const TObjet* o = ObjectByNumber(objectIndex + 1);
  return o ? TexteConditionObjet(*o, Game.Joueur, Game.ClasseJoueur) : std::string();
}

bool ObjetUtilisable(const TObjet& o, const PlayerRecord& p) { return !WrongClass(o, p) && !LacksSomething(o, p); }

std::string TexteInformationObjet(int objectNumber) {
  const TObjet* o = objectNumber > 0 ? ObjectByNumber(objectNumber) : nullptr;
  if (!o) return {};
  // Number minus one is the index the requirement text takes, so both look at the same object.
  const std::string needs = TexteConditionObjet(objectNumber - 1);
  if (!needs.empty()) return o->Nom + " : " + needs;
  if (!o->Description.empty()) return o->Nom + " : " + o->Description;
  return o->Nom;
}

}  // namespace qm
