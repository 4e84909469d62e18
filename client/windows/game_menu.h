// The in-game menu TMenu, opened by Escape: five entries in a small window
// that slides up from the bottom edge, driven by CurseurMenu.
#pragma once

#include "client/sprites/sprite_engine.h"

namespace qm {

class TCurseur;

class TMenu : public TSprite {
 public:
  // The window just below the game picture; the entries are drawn black
  // (but "Quitter") while the player is dead or blocked.
  TMenu();

  // Rises 4 units a frame until it rests at y 76 units; killed once
  // MenuOpen is clear.
  void Move() override;
  // Blit only: the menu closes through MenuOpen.
  void Draw() override;

 protected:
  ~TMenu() override = default;
};

// Opens the menu: MenuWindow, MenuOpen, the window and its cursor added.
void OpenMenu();

// The menu's controller (threshold 12): "Inventaire", "Magie",
// "Statistique", "Echanger", "Quitter".
void CurseurMenu(TCurseur& c);

}  // namespace qm
