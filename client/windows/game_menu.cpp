/*
 * Shows the in-game menu. OpenMenu adds the TMenu window and its cursor and sets MenuOpen.
 * CurseurMenu moves the cursor line over the five entries and passes the confirmed row to Confirm.
 * Clearing MenuOpen kills the window in Move and the cursor in CurseurMenu.
 */
#include "client/windows/game_menu.h"

#include "client/graphics/text.h"
#include "client/graphics/window_surface.h"
#include "client/state/game_state.h"
#include "client/windows/inventory.h"
#include "client/windows/message_log.h"
#include "client/windows/target_cursor.h"
#include "client/windows/window_frame.h"
#include "client/windows/window_services.h"
#include "client/windows/window_state.h"
#include "client/world/world_state.h"

namespace qm {
namespace {

constexpr const char* kEntries[5] = {"Inventaire", "Magie", "Statistique", "Echanger", "Quitter"};
constexpr int kLastEntry = 4;

bool Locked() { return Game.PlayerDead || Game.Bloque; }

void StartTradeChoice() {
  const int zone = World.ZoneType;
  // Zone types 2 and 4 refuse the trade with the pvp-zone message and leave the menu open.
  if (zone == 2 || zone == 4) {
    ShowServerMessage("Impossible d'\xE9" "changer en zone pvp");
    return;
  }
  ShowServerMessage("Choisissez le joueur pour \xE9" "changer des objets");
  Game.SortChoisi = -1;
  AddToEngine(new TSelectMChar(CibleEchange, kSpriteOtherPlayer));
  Game.MenuOpen = false;
}

// Quitter works even while the player is dead or blocked; the other rows do nothing then. Magie
// and Statistique also do nothing when their hook is unset.
void Confirm(int row) {
  if (row == kLastEntry) {
    Game.Quitter = true;
    return;
  }
  if (Locked()) return;
  switch (row) {
    case 0:
      OpenInventory();
      break;
    case 1:
      if (WindowHooks.OpenMagieMenu) WindowHooks.OpenMagieMenu();
      break;
    case 2:
      if (WindowHooks.OpenStatsMenu) WindowHooks.OpenStatsMenu();
      break;
    case 3:
      StartTradeChoice();
      break;
    default:
      break;
  }
}

}  // namespace

TMenu::TMenu() : TSprite("", 0, 0) {
  const int z = WindowZoom();
  W = 60 * z;
  H = 69 * z;
  SrcRect.w = static_cast<Uint16>(W);
  SrcRect.h = static_cast<Uint16>(H);
  Z = kZMainWindow * z;
  Y = 240 * z;
  Image = BuildWindowSurface(W, H);
  // The colour is chosen once here, so the entries keep it for as long as the window stays open.
  const SDL_Color c = Locked() ? TextBlack : TextWhite;
  for (int row = 0; row <= kLastEntry; ++row) {
    SDL_Surface* s = RenderText(Game.Font, kEntries[row], row == kLastEntry ? TextWhite : c);
    BlitText(s, Image, 5 * z, (2 + 13 * row) * z);
    if (s) SDL_FreeSurface(s);
  }
}

void TMenu::Move() {
  const int z = WindowZoom();
  // At zoom 1 the window starts at y 240 and stops after 41 steps at 76, the first value not above
  // 112 - 34.5.
  if (Y > 112 * z - H / 2) Y -= 4 * z;
  if (!Game.MenuOpen) Kill();
}

void TMenu::Draw() { DrawWindowImage(*this); }

void OpenMenu() {
  auto* menu = new TMenu();
  Windows.MenuWindow = menu;
  Game.MenuOpen = true;
  // When the engine refuses the window, MenuOpen is cleared again and no cursor is added.
  if (!AddToEngine(menu)) {
    Game.MenuOpen = false;
    return;
  }
  AddToEngine(new TCurseur(CurseurMenu, 55, menu->Z + 1));
}

void CurseurMenu(TCurseur& c) {
  std::int32_t& n = Windows.CompteurMenu;
  if (c.IsDead) {
    n = 0;
    return;
  }
  TSprite* menu = Windows.MenuWindow.get();
  if (!Game.MenuOpen || !menu) {
    c.Kill();
    n = -1;
    return;
  }
  const int z = WindowZoom();
  c.Y = menu->Y + 13 * z * c.Ligne + 3 * z;
  // While the stats or inventory window is open, the cursor still follows the sliding menu but
  // takes no key.
  if (Game.StatsOpen || Game.InvOrMagicOpen) return;

  const ClientSettings& k = Game.Settings;
  if (KeyDown(k.KUP) && c.Ligne > 0 && n >= kMenuRepeatFrames) {
    c.Ligne -= 1;
    WindowSound(kCursorSound, c.Ligne);
    n = 0;
  }
  if (KeyDown(k.KDOWN) && c.Ligne < kLastEntry && n >= kMenuRepeatFrames) {
    c.Ligne += 1;
    WindowSound(kCursorSound, c.Ligne);
    n = 0;
  }
  if (ConfirmDown() && n >= kMenuRepeatFrames) {
    WindowSound(kConfirmSound, 1);
    Confirm(c.Ligne);
    n = -1;
  }
  CountUp(n, kMenuRepeatFrames);
}

}  // namespace qm
