// The spell list TMagieMenu: the 100 entries of the known spells, two to a
// row, 17 rows at a time, driven by CurseurMagie (moving, scrolling, binding
// spells to the quick keys A, Z and E, choosing a spell to cast).
#pragma once

#include <string>

#include "client/sprites/sprite_engine.h"

namespace qm {

class TCurseur;

// Entries the list shows, rows on screen, and the last first row (where the
// bottom row shows entries 98 and 99).
inline constexpr int kMagieSlots = 100;
inline constexpr int kMagieRows = 17;
inline constexpr int kMagieLastFirstRow = kMagieSlots / 2 - kMagieRows;

class TMagieMenu : public TSprite {
 public:
  // The window with its cursor, drawn from row 0.
  TMagieMenu();

  // Redraws the list from first row f, with the scroll arrows it needs.
  void Redessine(int f);
  // Blit; Escape or a cleared InvOrMagicOpen closes it with its arrows.
  void Draw() override;

 protected:
  ~TMagieMenu() override = default;
};

// The label of a spell in the list: its name after "A:", "Z:" or "E:" when
// the quick slot A, Z or E holds that spell (a later slot wins).
std::string MagieLabel(int spellNumber, const std::string& name);

// Opens the spell list (InvOrMagicOpen, Windows.MagieMenu, added).
void OpenMagieMenu();

// The list's controller (threshold 10).
void CurseurMagie(TCurseur& c);

}  // namespace qm
