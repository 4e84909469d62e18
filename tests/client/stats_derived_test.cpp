// Derived statistics and the quick-slot check.
#include <gtest/gtest.h>

#include "client/state/derived_stats.h"

namespace qm {
namespace {

TEST(RoundedDiv, HalvesGoUpward) {
  struct {
    std::int64_t num, den, want;
  } cases[] = {{5, 2, 3}, {-5, 2, -2}, {261, 2, 131}, {7, 2, 4}, {-7, 2, -3}, {14, 10, 1},
               {15, 10, 2}, {-15, 10, -1}, {-16, 10, -2}, {4, 8, 1}, {3, 8, 0}, {0, 5, 0}};
  for (const auto& c : cases) EXPECT_EQ(RoundedDiv(c.num, c.den), c.want) << c.num << "/" << c.den;
}

struct StatsCase {
  const char* what;
  std::int16_t force, dext, constit, magie, lvl;
  std::int16_t coefAttaque, coefDefense, coefVieMax, coefMagMax;
  std::int32_t vieMax, magMax;
  std::int16_t attaque, defense;
};

TEST(CalculeStats, FormulasWithTheirRounding) {
  const StatsCase cases[] = {
      // (30 + 10 + 3.5) x 3 = 130.5 -> 131; MagMax 2 x 5 = 10
      {"vie", 7, 0, 10, 0, 5, 0, 0, 3, 0, 131, 10, 0, 0},
      {"mag", 0, 0, 0, 4, 3, 0, 0, 0, 5, 0, 29, 0, 0},
      // 1 + 2.5 + 1.5 + 0.5 = 5.5 -> 6, then x 2 (rounded before the coefficient)
      {"attaque", 6, 5, 0, 4, 1, 2, 0, 0, 0, 0, 10, 12, 0},
      // (2 + 1.5 + 0.4 + 0.1) x 3 = 12 ; (2 + 1.5 + 0.2 + 0.3) x 1 = 4
      {"defense", 0, 2, 3, 1, 2, 0, 3, 0, 0, 0, 6, 0, 12},
      // 1 + 0.5 + 0.2 = 1.7, x 5 = 8.5 -> 9 (rounded after the coefficient)
      {"defense half", 0, 1, 1, 0, 1, 0, 5, 0, 0, 0, 2, 0, 9},
      // only the low 16 bits of the attack remain: 1000 x 100 = 100000 -> -31072
      {"attaque wraps", 0, 0, 0, 0, 1000, 100, 0, 0, 0, 0, 2000, -31072, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerRecord p;
    p.Force = c.force, p.Dext = c.dext, p.Constit = c.constit, p.Magie = c.magie, p.Lvl = c.lvl;
    TClasse k;
    k.CoefAttaque = c.coefAttaque, k.CoefDefense = c.coefDefense, k.CoefVieMax = c.coefVieMax,
    k.CoefMagMax = c.coefMagMax;
    CalculeStats(p, k, DataTables{});
    EXPECT_EQ(p.VieMax, c.vieMax);
    EXPECT_EQ(p.MagMax, c.magMax);
    EXPECT_EQ(p.Attaque, c.attaque);
    EXPECT_EQ(p.Defense, c.defense);
  }
}

TEST(CalculeStats, EquipmentDefenceAndClamps) {
  DataTables t;
  t.ObjectList.resize(4);
  t.ObjectList[0].Defense = 3;   // weapon: counts like armour
  t.ObjectList[1].Defense = 10;  // armour
  t.ObjectList[2].Defense = 4;   // helmet
  t.ObjectList[3].Defense = 2;   // shield
  PlayerRecord p;
  p.Lvl = 10, p.Constit = 10, p.Magie = 10;
  p.Arme = 1, p.Armure = 2, p.Casque = 3, p.Bouclier = 4;
  p.Vie = 1000, p.CurrentMag = 5;
  TClasse k;
  k.CoefDefense = 0;  // no defence of its own: only the equipment's
  k.CoefVieMax = 2, k.CoefMagMax = 1;
  CalculeStats(p, k, t);
  EXPECT_EQ(p.Defense, 19);
  EXPECT_EQ(p.VieMax, 2 * (30 + 20));
  EXPECT_EQ(p.Vie, p.VieMax);  // above the new maximum: lowered
  EXPECT_EQ(p.MagMax, 20 + 20 + 10);
  EXPECT_EQ(p.CurrentMag, 5);  // below: kept

  // Numbers from the server that name no object add nothing and never read outside the table.
  p.Arme = 99, p.Armure = -3, p.Casque = 0, p.Bouclier = 5;
  CalculeStats(p, k, t);
  EXPECT_EQ(p.Defense, 0);
}

TEST(VerifieRaccourcis, KeepsOnlyBindingsInUse) {
  PlayerRecord p;
  p.Inventaire[0] = 7;
  p.Inventaire[100] = 9;  // beyond the 100 window slots
  p.SortsConnus[5] = 3;
  ClientSettings s;
  s.AO = 7, s.AM = 0;  // carried object
  s.ZO = 9, s.ZM = 0;  // only in slot 100: cleared
  s.EO = 0, s.EM = 3;  // known spell
  VerifieRaccourcis(p, s);
  EXPECT_EQ(s.AO, 7);
  EXPECT_EQ(s.ZO, 0);
  EXPECT_EQ(s.ZM, 0);
  EXPECT_EQ(s.EM, 3);

  s.AO = 4, s.AM = 8;  // neither carried nor known
  s.EO = 0, s.EM = 0;  // empty slot: stays empty
  VerifieRaccourcis(p, s);
  EXPECT_EQ(s.AO, 0);
  EXPECT_EQ(s.AM, 0);
  EXPECT_EQ(s.EO, 0);
  EXPECT_EQ(s.EM, 0);

  s.ZO = 1, s.ZM = 3;  // object gone but the spell is known: the whole binding stays
  VerifieRaccourcis(p, s);
  EXPECT_EQ(s.ZO, 1);
  EXPECT_EQ(s.ZM, 3);
}

}  // namespace
}  // namespace qm
