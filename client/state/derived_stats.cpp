#include "client/state/derived_stats.h"

#include "client/state/game_state.h"

namespace qm {

std::int64_t RoundedDiv(std::int64_t num, std::int64_t den) {
  // floor((num + den / 2) / den) for an even den; the general form below
  // doubles both sides so odd denominators round the same way.
  const std::int64_t n = 2 * num + den, d = 2 * den;
  std::int64_t q = n / d;
  if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
  return q;
}

void CalculeStats(PlayerRecord& p, const TClasse& c, const DataTables& tables) {
  const std::int64_t force = p.Force, dext = p.Dext, constit = p.Constit, magie = p.Magie, lvl = p.Lvl;
  // The real divisions are done exactly, as fractions over a common
  // denominator, so halves round the same way on every machine.
  // (3 Constit + 2 Lvl + Force/2) x CoefVieMax = (6 Constit + 4 Lvl + Force) x Coef / 2
  p.VieMax = static_cast<std::int32_t>(RoundedDiv((6 * constit + 4 * lvl + force) * c.CoefVieMax, 2));
  p.MagMax = static_cast<std::int32_t>(2 * magie + 2 * lvl + static_cast<std::int64_t>(c.CoefMagMax) * lvl);
  // Lvl + Dext/2 + Force/4 + Magie/8, to the nearest before the coefficient.
  const std::int64_t attaque = RoundedDiv(8 * lvl + 4 * dext + 2 * force + magie, 8) * c.CoefAttaque;
  p.Attaque = static_cast<std::int16_t>(static_cast<std::uint16_t>(attaque & 0xFFFF));
  // (Lvl + Constit/2 + Dext/5 + Magie/10) x CoefDefense, to the nearest.
  const std::int64_t defense = RoundedDiv((10 * lvl + 5 * constit + 2 * dext + magie) * c.CoefDefense, 10);
  p.Defense = static_cast<std::int16_t>(static_cast<std::uint16_t>(defense & 0xFFFF));
  if (p.Vie > p.VieMax) p.Vie = p.VieMax;
  if (p.CurrentMag > p.MagMax) p.CurrentMag = p.MagMax;
  for (const std::int16_t piece : {p.Arme, p.Armure, p.Casque, p.Bouclier}) {
    if (piece <= 0) continue;
    if (const TObjet* o = ObjectByNumber(tables, piece)) {
      p.Defense = static_cast<std::int16_t>(static_cast<std::uint16_t>((p.Defense + o->Defense) & 0xFFFF));
    }
  }
}

void CalculeStats() { CalculeStats(Game.Joueur, Game.ClasseJoueur, Game.Tables); }

namespace {
bool InUse(const PlayerRecord& p, int objet, int sort) {
  for (int i = 0; i < 100; ++i) {
    if (p.Inventaire[i] > 0 && p.Inventaire[i] == objet) return true;
    if (p.SortsConnus[i] > 0 && p.SortsConnus[i] == sort) return true;
  }
  return false;
}

void Check(const PlayerRecord& p, int& objet, int& sort) {
  if (!InUse(p, objet, sort)) {
    objet = 0;
    sort = 0;
  }
}
}  // namespace

void VerifieRaccourcis(const PlayerRecord& p, ClientSettings& s) {
  Check(p, s.AO, s.AM);
  Check(p, s.ZO, s.ZM);
  Check(p, s.EO, s.EM);
}

void VerifieRaccourcis() { VerifieRaccourcis(Game.Joueur, Game.Settings); }

void ClearUnknownSpellSlots(const PlayerRecord& p, ClientSettings& s) {
  for (int* sort : {&s.AM, &s.ZM, &s.EM}) {
    bool known = false;
    for (int i = 0; i < 100 && !known; ++i) known = p.SortsConnus[i] > 0 && p.SortsConnus[i] == *sort;
    if (!known) *sort = 0;
  }
}

void ClearUnknownSpellSlots() { ClearUnknownSpellSlots(Game.Joueur, Game.Settings); }

}  // namespace qm
