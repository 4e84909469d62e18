// The character sheet TStatsMenu: the player's name, class, level, gold,
// health, mana, attributes, derived values, reputation, experience, the
// attribute points left and the four worn pieces. Two cursors take turns:
// CurseurStatsPoints on Force, Dext and Constit spends a point ("220:",
// then the wire table moves by the new Force), CurseurStatsEquipement on the
// four pieces asks whether to take one off (CurseurDesequiper).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/sprites/sprite_engine.h"
#include "client/windows/equipment.h"

namespace qm {

class TCurseur;
struct GameState;

class TStatsMenu : public TSprite {
 public:
  // The sheet with its attribute cursor; the status panel is raised above it.
  TStatsMenu();

  // A new equipment cursor first when Section is 1, then the sheet drawn again.
  void Redessine();
  // Blit; Escape or a cleared StatsOpen closes it and lowers the status panel.
  void Draw() override;

  // 0: the attribute cursor is active; 1: the equipment cursor.
  std::int32_t Section = 0;

 protected:
  ~TStatsMenu() override = default;
};

// The experience line: "XP : " with both numbers, in thousands ("K") above
// 100,000 and in millions ("M") above 10,000,000, the unit chosen by the
// current experience alone.
std::string LigneExperience(std::int32_t current, std::int32_t next);

// Every text of the sheet, where it stands and its colour.
std::vector<WindowLine> LignesFeuille(const GameState& g);

// The unequip question for a piece row (0 weapon, 1 shield, 2 helmet, 3 armour).
std::string UnequipQuestion(int row);

// Opens the sheet as the menu's "Statistique" does (StatsOpen, Windows.StatsMenu, added).
void OpenStatsMenu();
// The open sheet drawn again; nothing without one.
void RedessineFeuille();
// Whether the sheet is on screen: StatsOpen with a living sheet.
bool StatsMenuOpen();

// The controllers.
void CurseurStatsPoints(TCurseur& c);
void CurseurStatsEquipement(TCurseur& c);

}  // namespace qm
