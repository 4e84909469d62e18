// Casting a spell: the step routine CibleSort of the spell target cursor
// (known spells from the spell list and the quick keys, scrolls from the
// inventory), the texts of its refusals and the messages a cast sends.
#pragma once

#include <cstdint>
#include <string>

namespace qm {

class TSelectMChar;

// The refusals, shown in the message window; a refusal sends nothing.
inline constexpr const char* kSortImpossible = "impossible de lancer ce sort ici...";
inline constexpr const char* kSortManaManque = "vous ne possedez pas assez de mana...";
inline constexpr const char* kSortInconnu = "vous ne possedez pas ce sort...";
inline constexpr const char* kSortSansCible = "Pas de cible pour le sort...";
inline constexpr const char* kSortBloque = "Action impossible...";

// The place of the spell being aimed (SortChoisi) among the known spells,
// 0 to 99; -1 when the player does not know it.
int IndexSortConnu();

// What the cast messages name: for a known spell its place in the list + 1,
// for a scroll the negated inventory slot (slot 0 gives 0).
int SortMessageNumber();

// The cast messages. `target` is empty for a spell without target;
// targetClass 0 none or a player, 1 a monster, 2 oneself. A scroll sends
// "8:", "11:" or "106:", a known spell "1:", "14:" or "107:".
std::string CastMessage(bool scroll, const std::string& target, int number, int targetClass);

// The spell target cursor: opened by the spell list, a scroll and the quick
// keys once SortChoisi and ParcheminEnCours are set; first target kind 6
// (monsters) or 1 (the player himself). It remembers which object a scroll
// was, so that a slot that changed meanwhile is not spent.
void OpenSpellTarget(std::uint8_t firstKind);

// The first target kind of a spell: 6 for ModeCible 1, else 1.
std::uint8_t FirstSpellTargetKind(int sortChoisi);

// The step routine, each frame while SelectionActive (threshold 10).
void CibleSort(TSelectMChar& t);

}  // namespace qm
