// The map events at work: the triggers that start a page's script, and the
// per-frame event engine that resumes the waiting script, selects pages,
// keeps the event sprites, moves walkers and followers, animates events in
// place and starts the automatic pages.
#pragma once

#include <string>

namespace qm {

// The trigger kinds, as the pages' condition lines name them.
inline constexpr const char* kButtonKind = "Appuie sur bouton";
inline constexpr const char* kAttackKind = "Attaque";
inline constexpr const char* kContactKind = "En contact";
inline constexpr const char* kAutoKind = "Automatique";
inline constexpr const char* kAutoOnceKind = "Auto une seul fois";

// Starts the script of the event that the trigger `kind` reaches. True when
// a button or attack script was started; false otherwise, and always for
// contact. Refused (false, CurrentTrigger unchanged) while a map change is
// pending, a yes/no box is open, or another script runs or waits.
bool DeclencheEvenement(const std::string& kind);

// One run of the event engine; `force` after a poll answer, a map change and
// at start-up (events move and animate only then); without it when a script
// timer reached its mark (timer marks expire only then).
void GereEvenements(bool force);

}  // namespace qm
