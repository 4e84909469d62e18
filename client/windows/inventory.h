// The inventory window TInvMenu: a grid of the 100 inventory slots, three
// to a row, 17 rows at a time, driven by CurseurInventaire (moving,
// scrolling, binding consumables to the quick keys A, Z and E); the action
// bar TInvSelect on a slot with CurseurInvSelect; the server-side sort and
// the delete question with CurseurSupprimer.
#pragma once

#include <cstdint>
#include <string>

#include "client/sprites/sprite_engine.h"

namespace qm {

class TCurseur;

// Inventory slots the window shows, rows of the grid on screen, and the
// last first row.
inline constexpr int kInvSlots = 100;
inline constexpr int kInvRows = 17;
inline constexpr int kInvLastFirstRow = 17;

class TInvMenu : public TSprite {
 public:
  // The window with its cursor, drawn from row 0.
  TInvMenu();

  // Redraws the grid from first row f, with the scroll arrows it needs.
  void Redessine(int f);
  // Blit; Escape or a cleared InvOrMagicOpen closes it with its arrows.
  void Draw() override;

 protected:
  ~TInvMenu() override = default;
};

class TInvSelect : public TSprite {
 public:
  // The action bar for an inventory slot, with its cursor.
  explicit TInvSelect(std::int32_t slot);

  // Blit; Escape or a cleared InvSelectOpen closes it.
  void Draw() override;

  bool Utilisable = true;
  std::int32_t Slot = 0;

 protected:
  ~TInvSelect() override = default;
};

// The label of an object in the grid: its name after "A:", "Z:" or "E:"
// when the quick slot A, Z or E holds that object (a later slot wins).
std::string InvGridLabel(int objectNumber, const std::string& name);

// Opens the inventory window (InvOrMagicOpen, Windows.InvMenu, added).
void OpenInventory();
// The open inventory window's grid redrawn from row f; nothing without one.
void RedessineInventaire(int f);

// The controllers.
void CurseurInventaire(TCurseur& c);
void CurseurInvSelect(TCurseur& c);
void CurseurSupprimer(TCurseur& c);

// The sort: "190:", the 4 raw bytes of its answer, the player data read again.
void TrieInventaire();

}  // namespace qm
