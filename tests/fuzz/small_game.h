// The game the client-side targets play in: three maps, four objects, two
// monsters (one blocking) and two spells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/state/data_tables.h"

namespace qm::fuzz {

inline qm::DataTables SmallTables() {
  qm::DataTables t;
  t.MapList.resize(3);
  t.MapList[0].Nom = "Depart";
  t.MapList[1].Nom = "Village";
  t.MapList[2].Nom = "Foret";
  for (auto& m : t.MapList) {
    m.Largeur = 30;
    m.Hauteur = 30;
  }
  t.ObjectList.resize(4);
  for (std::size_t i = 0; i < t.ObjectList.size(); ++i) {
    t.ObjectList[i].Nom = "Objet" + std::to_string(i + 1);
    t.ObjectList[i].Type = static_cast<std::int16_t>(i);
  }
  qm::TMonstre rat;
  rat.Nom = "Rat";
  rat.Chipset = "Chipset\\monstre.png";
  rat.LargeurFrame = 16;
  rat.HauteurFrame = 16;
  qm::TMonstre golem = rat;
  golem.Nom = "Golem";
  golem.Bloquant = true;
  t.MonsterList = {rat, golem};
  t.MagicList.resize(2);
  t.MagicList[0].Nom = "Feu";
  t.MagicList[1].Nom = "Soin";
  return t;
}

}  // namespace qm::fuzz
