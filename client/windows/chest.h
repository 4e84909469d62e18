// The chest window TCoffre, opened by a script: the player's gold and the
// chest's gold at the top, the inventory grid on the left and the chest's 50
// slots on the right. Four modes, each with its own cursor: the own-gold line
// (a typed amount goes into the chest), the chest-gold line (it comes out),
// the inventory grid (an item goes in) and the chest grid (it comes out).
// The script waits until CoffreOpen clears.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "client/sprites/sprite_engine.h"

namespace qm {

class TCurseur;

// Slots of each side, grid rows on screen and the last first rows.
inline constexpr int kChestSlots = 50;
inline constexpr int kChestInvSlots = 100;
inline constexpr int kChestRows = 14;
inline constexpr int kChestInvLastFirst = 36;
inline constexpr int kChestLastFirst = 11;

class TCoffre : public TSprite {
 public:
  // The window with its title strip, in mode 0 with its cursor added; the
  // script adds the window and sets CoffreOpen. Windows.CoffreMenu := it.
  explicit TCoffre(const std::string& title);

  // Mode := mode, with that mode's new cursor; the caller has killed the old one.
  void ChoixMode(std::int32_t mode);
  // The gold lines (the typed amount clamped to the gold it moves), both
  // grids, the blank information strip and the arrows of the mode.
  void Redessine();
  // The information strip: blank, then the object of side `mode` (2: the
  // inventory, 3: the chest) in slot s when it holds one.
  void Information(std::int32_t mode, int s);
  // Blit; Escape or a cleared CoffreOpen closes it with its arrows.
  void Draw() override;

  std::int32_t Mode = 0;
  // The gold typed for a transfer: the server reads it as a 32-bit number.
  std::int32_t Montant = 0;
  std::int32_t PremiereLigneInv = 0;
  std::int32_t PremiereLigneCoffre = 0;

 protected:
  ~TCoffre() override = default;
};

// The controllers of the four modes.
void CurseurOrJoueur(TCurseur& c);
void CurseurCoffreOr(TCurseur& c);
void CurseurCoffreInventaire(TCurseur& c);
void CurseurCoffreGrille(TCurseur& c);

// A key-down while the chest is open: in the gold lines it edits the typed
// amount (digits only) and redraws the window when the amount changed.
void ChestAmountKey(const SDL_Event& event);

}  // namespace qm
