// The derived statistics (maximum health and mana, attack, defence), the
// start-up check of the three quick slots and the check of their spells.
#pragma once

#include <cstdint>

#include "client/state/client_settings.h"
#include "client/state/data_tables.h"
#include "client/state/player_record.h"
#include "client/state/table_records.h"

namespace qm {

// Whole-number division rounded to the nearest, an exact half going upward
// (toward positive infinity); `den` > 0.
std::int64_t RoundedDiv(std::int64_t num, std::int64_t den);

// Recomputes VieMax, MagMax, Attaque and Defense from the attributes, the
// level, the class coefficients and the worn equipment, and keeps Vie and
// CurrentMag within the new maxima. Equipment numbers outside the object
// table add nothing.
void CalculeStats(PlayerRecord& p, const TClasse& classe, const DataTables& tables);
void CalculeStats();

// Clears both numbers of every quick slot whose object is not among
// Inventaire[0..99] and whose spell is not among SortsConnus[0..99].
void VerifieRaccourcis(const PlayerRecord& p, ClientSettings& slots);
void VerifieRaccourcis();

// Clears the spell number of every quick slot whose spell is not among
// SortsConnus[0..99]; the object numbers stay as they are.
void ClearUnknownSpellSlots(const PlayerRecord& p, ClientSettings& slots);
void ClearUnknownSpellSlots();

}  // namespace qm
