/*
 * Builds and runs the chest window. TCoffre draws the two gold lines, the inventory and chest
 * grids and an information strip onto its Image, and ChoixMode adds one TCurseur whose controller
 * belongs to the current mode. Each controller runs once per frame with its own counter in
 * Windows. ControllerLive kills a cursor whose window closed or whose mode was left. GoldLine
 * moves Montant between Gold and Banque. Grid moves an item into the first free slot of the other
 * side. ChestAmountKey edits Montant through TypeGold, and every change to gold, items or
 * scrolling is followed by Redessine.
 */
#include "client/windows/chest.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "client/graphics/text.h"
#include "client/graphics/window_surface.h"
#include "client/state/data_tables.h"
#include "client/state/game_state.h"
#include "client/windows/chat_line.h"
#include "client/windows/gold_sums.h"
#include "client/windows/item_rules.h"
#include "client/windows/list_grid.h"
#include "client/windows/window_frame.h"
#include "client/windows/window_services.h"
#include "client/windows/window_state.h"

namespace qm {
namespace {

// Two slots per grid row, so a slot index is row * 2 + column.
constexpr int kColumns = 2;
constexpr int kNameWidth = 70;  // units of an item name shown in a grid

// Null when no chest window is registered or CoffreMenu holds another kind of window; each caller
// checks for that.
TCoffre* Chest() { return dynamic_cast<TCoffre*>(Windows.CoffreMenu.get()); }

void DrawText(SDL_Surface* image, const std::string& text, SDL_Color colour, int x, int y) {
  if (!image || text.empty()) return;
  SDL_Surface* s = RenderText(Game.Font, text, colour);
  BlitText(s, image, x, y);
  if (s) SDL_FreeSurface(s);
}

// A blank window strip w x h units at (x, y) units, holding `text` in white
// at (tx, 0) units when it is not empty.
void Strip(SDL_Surface* image, int w, int h, int x, int y, const std::string& text = {}, int tx = 5) {
  // Every size and position is in window units times the zoom: at zoom 2, a 160 x 24 strip is 320
  // x 48 pixels.
  const int z = WindowZoom();
  SDL_Surface* strip = BuildWindowSurface(w * z, h * z);
  if (!strip || !image) {
    if (strip) SDL_FreeSurface(strip);
    return;
  }
  DrawText(strip, text, TextWhite, tx * z, 0);
  // SDL_BlitSurface takes the size from the source surface, so the zero width and height are not
  // used.
  SDL_Rect at{static_cast<Sint16>(x * z), static_cast<Sint16>(y * z), 0, 0};
  SDL_BlitSurface(strip, nullptr, image, &at);
  SDL_FreeSurface(strip);
}

// The gold a line moves from: the player's own in mode 0, the chest's in mode 1.
std::int64_t Available(std::int32_t mode) { return mode == 0 ? Game.Joueur.Gold : Game.Joueur.Banque; }

// A typed amount within the message's 32-bit field, never below 0.
std::int32_t AmountField(std::int64_t amount) {
  // 5,000,000,000 becomes 2,147,483,647, and -3 becomes 0.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(amount, 0, std::numeric_limits<std::int32_t>::max()));
}

// The typed amount within what the line can move, never below 0.
void ClampAmount(TCoffre& chest) {
  const std::int64_t gold = Available(chest.Mode);
  // With Gold 300 and Montant 500 in mode 0, Montant becomes 300; a negative balance sets it to 0.
  chest.Montant = gold < 0 ? 0 : AmountField(std::min<std::int64_t>(chest.Montant, gold));
}

// One side of the chest: its slots, their count and its last first row.
struct Side {
  std::int16_t* slots;
  int count;
  int lastFirst;
};
Side InventorySide() { return {Game.Joueur.Inventaire.data(), kChestInvSlots, kChestInvLastFirst}; }
Side ChestSide() { return {Game.Joueur.Coffre.data(), kChestSlots, kChestLastFirst}; }

void DrawGrid(SDL_Surface* image, const Side& side, int first, int left) {
  const int z = WindowZoom();
  for (int r = 0; r < kChestRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      // With first row 3, on-screen row 2 and column 1, the slot is (3 + 2) * 2 + 1 = 11; slots at
      // or past the side's count are skipped.
      const int s = (first + r) * kColumns + c;
      if (s >= side.count) continue;
      const int number = side.slots[s];
      // A slot holds an item number, and 0 or below is empty; the colour table is indexed from 0,
      // so it takes number - 1.
      const TObjet* o = number > 0 ? ObjectByNumber(number) : nullptr;
      if (!o) continue;
      SDL_Surface* text = RenderText(Game.Font, o->Nom, CouleurObjet(number - 1));
      if (!text) continue;
      // The name is clipped to a 70-unit cell so a long name cannot run into the next column; the
      // old clip rectangle is restored afterwards.
      const SDL_Rect keep = image->clip_rect;
      // Columns are 75 units apart and rows are 13 units apart, starting 38 units down the window.
      SDL_Rect cell{static_cast<Sint16>((c * 75 + left) * z), static_cast<Sint16>((r * 13 + 38) * z),
                    static_cast<Uint16>(kNameWidth * z), static_cast<Uint16>(text->h)};
      SDL_SetClipRect(image, &cell);
      BlitText(text, image, cell.x, cell.y);
      SDL_SetClipRect(image, &keep);
      SDL_FreeSurface(text);
    }
  }
}

// A mode change from a controller: the sound, the old cursor killed, the new
// mode with its cursor. The controller's frame still ends with its count, so
// the counter ends one above what the change set it to.
void ChangeMode(TCurseur& c, TCoffre& chest, std::int32_t mode, int channel) {
  WindowSound(kCursorSound, channel);
  // The old cursor is killed before ChoixMode adds the new one, so two controllers for one window
  // are never both live.
  c.Kill();
  chest.ChoixMode(mode);
}

// The common start of a chest controller: false when the cursor is dead or
// its mode is over (the cursor is then killed and the counter set to `over`).
TCoffre* ControllerLive(TCurseur& c, std::int32_t& n, std::int32_t mode, std::int32_t over) {
  // A dead cursor resets the counter to 0, ready for the next cursor of this mode.
  if (c.IsDead) {
    n = 0;
    return nullptr;
  }
  TCoffre* chest = Chest();
  // When the window has closed or another mode is current, this cursor is leftover: it is killed,
  // and the counter is set to over, which is -1 for the gold lines and 0 for the grids.
  if (!Game.CoffreOpen || !chest || chest->Mode != mode) {
    c.Kill();
    n = over;
    return nullptr;
  }
  return chest;
}

void GoldLine(TCurseur& c, std::int32_t& n, std::int32_t mode) {
  TCoffre* chest = ControllerLive(c, n, mode, -1);
  if (!chest) return;
  const int z = WindowZoom();
  c.X = (mode == 0 ? 2 : 162) * z;
  c.Y = 24 * z;

  const ClientSettings& k = Game.Settings;
  // A key acts only once n has reached kRepeatFrames; each action then resets n, which paces key
  // repeat.
  if (n >= kRepeatFrames) {
    std::int32_t next = -1;
    if (mode == 0 && KeyDown(k.KRIGHT)) next = 1;
    if (mode == 1 && KeyDown(k.KLEFT)) next = 0;
    // Down is checked last, so it wins over Right or Left pressed at the same time: mode 0 goes to
    // the inventory grid (2) and mode 1 to the chest grid (3).
    if (KeyDown(k.KDOWN)) next = mode == 0 ? 2 : 3;
    if (next >= 0) {
      ChangeMode(c, *chest, next, 1);
      n = -1;
    }
  }
  // A mode change in this frame left n at -1, so Confirm is not handled in the same frame.
  if (n >= kRepeatFrames && ConfirmDown()) {
    WindowSound(kConfirmSound, 1);
    WindowPollServer();
    // The poll may have changed the gold since the amount was typed: moving
    // more than is there would leave a negative balance.
    ClampAmount(*chest);
    const std::int64_t amount = chest->Montant;
    PlayerRecord& p = Game.Joueur;
    if (mode == 0) {
      // Mode 0 sends the amount as is under 138; mode 1 sends it negated under 132, so 250 out of
      // the chest is sent as "-250". The local balances change at once, without waiting for an
      // answer.
      WindowSend("138:" + Game.MsgPrefix + std::to_string(amount));
      p.Gold = SubtractGold(p.Gold, amount);
      p.Banque = AddGold(p.Banque, amount);
    } else {
      WindowSend("132:" + Game.MsgPrefix + std::to_string(-amount));
      p.Gold = AddGold(p.Gold, amount);
      p.Banque = SubtractGold(p.Banque, amount);
    }
    // Montant returns to 0 for the next transfer, and n = 1 starts the repeat wait again.
    chest->Montant = 0;
    chest->Redessine();
    n = 1;
  }
  CountUp(n, kRepeatFrames);
}

void Grid(TCurseur& c, std::int32_t& n, std::int32_t mode) {
  TCoffre* chest = ControllerLive(c, n, mode, 0);
  if (!chest) return;
  const bool inventory = mode == 2;
  const Side side = inventory ? InventorySide() : ChestSide();
  const Side other = inventory ? ChestSide() : InventorySide();
  // A reference, so scrolling changes the row stored in the window, which Redessine uses.
  std::int32_t& first = inventory ? chest->PremiereLigneInv : chest->PremiereLigneCoffre;
  const int z = WindowZoom();
  c.X = (c.Colonne * 75 + (inventory ? 2 : 162)) * z;
  c.Y = (c.Ligne * 13 + 39) * z;

  const ClientSettings& k = Game.Settings;
  auto moved = [&] {
    WindowSound(kCursorSound, c.Colonne);
    n = 0;
  };
  // Up and Down move within the 14 visible rows. Each move resets n, so at most one of the
  // movement steps below acts in a frame.
  if (n >= kRepeatFrames && KeyDown(k.KUP) && c.Ligne > 0) {
    c.Ligne -= 1;
    moved();
  }
  if (n >= kRepeatFrames && KeyDown(k.KDOWN) && c.Ligne < kChestRows - 1) {
    c.Ligne += 1;
    moved();
  }
  MoveGridColumn(c, n, kColumns);
  // Across to the other grid.
  if (n >= kRepeatFrames && (inventory ? KeyDown(k.KRIGHT) && c.Colonne == 1 : KeyDown(k.KLEFT) && c.Colonne == 0)) {
    ChangeMode(c, *chest, inventory ? 3 : 2, c.Colonne);
    n = 0;
  }
  // Down on the bottom row scrolls while first is below the last first row. The chest's 50 slots
  // make 25 rows, and 25 - 14 = 11; the inventory's 100 slots make 50 rows, and 50 - 14 = 36.
  if (n >= kRepeatFrames && KeyDown(k.KDOWN) && c.Ligne == kChestRows - 1) {
    WindowSound(kCursorSound, c.Colonne);
    if (first < side.lastFirst) {
      first += 1;
      chest->Redessine();
    }
    n = 0;
  }
  if (n >= kRepeatFrames && KeyDown(k.KUP) && c.Ligne == 0) {
    // Up on the top row of an unscrolled grid leaves for that side's gold line: mode 0 for the
    // inventory and mode 1 for the chest.
    if (first == 0) {
      ChangeMode(c, *chest, inventory ? 0 : 1, c.Colonne);
    } else {
      WindowSound(kCursorSound, c.Colonne);
      first -= 1;
      chest->Redessine();
    }
    n = 0;
  }

  // Computed after the moves, so it names the slot under the cursor's new position.
  const int s = (first + c.Ligne) * kColumns + c.Colonne;
  if (n >= kRepeatFrames && ConfirmDown()) {
    WindowSound(kConfirmSound, 1);
    if (s < side.count && side.slots[s] > 0) {
      // The first empty slot (0) of the other side. When that side is full, nothing is sent or
      // changed, although the confirm sound still plays.
      const auto free = std::find(other.slots, other.slots + other.count, std::int16_t{0});
      if (free != other.slots + other.count) {
        // Inventory to chest sends 212 with "0,", and chest to inventory sends 210 with "1,", each
        // followed by the source slot index; both sides' slots are updated locally at once.
        WindowSend((inventory ? "212:" : "210:") + Game.MsgPrefix + (inventory ? "0," : "1,") + std::to_string(s));
        *free = side.slots[s];
        side.slots[s] = 0;
        chest->Redessine();
        WindowRefreshEvents();
      }
    }
    n = -1;
  }
  // n is 0 only on a frame in which a move or scroll happened, so the information strip is redrawn
  // after moves, not every frame; after a mode change, Mode differs and this is skipped.
  if (n == 0 && chest->Mode == mode) chest->Information(mode, s);
  CountUp(n, kRepeatFrames);
}

}  // namespace

// The window is registered in Windows.CoffreMenu before ChoixMode adds the first cursor, because
// the controllers find the window through it.
TCoffre::TCoffre(const std::string& title) : TSprite("", 0, 0) {
  const int z = WindowZoom();
  PlaceWindow(*this, 0, 0, 320, 240, kZMainWindow, z);
  Windows.CoffreMenu = this;
  Image = BuildWindowSurface(W, H);
  Strip(Image, 320, 16, 0, 0, title);
  ChoixMode(0);
}

void TCoffre::ChoixMode(std::int32_t mode) {
  Mode = mode;
  // Indexed by the mode clamped to 0..3, so a mode of 7 gets the chest-grid controller while Mode
  // keeps 7.
  static constexpr void (*kControllers[])(TCurseur&) = {CurseurOrJoueur, CurseurCoffreOr, CurseurCoffreInventaire,
                                                         CurseurCoffreGrille};
  static constexpr int kWidths[] = {156, 156, 75, 70};
  const std::size_t m = static_cast<std::size_t>(std::clamp(mode, 0, 3));
  AddToEngine(new TCurseur(kControllers[m], kWidths[m], Z + 1));
  Redessine();
}

void TCoffre::Redessine() {
  if (!Image) return;
  const PlayerRecord& p = Game.Joueur;
  Strip(Image, 160, 24, 0, 14, "Or : " + std::to_string(p.Gold));
  Strip(Image, 160, 24, 160, 14, "Coffre : " + std::to_string(p.Banque));
  if (Mode == 0 || Mode == 1) {
    // The amount is clamped on each redraw, so after gold changes the line never shows more than
    // the gold it can move.
    ClampAmount(*this);
    const int z = WindowZoom();
    DrawText(Image, "Echange : " + std::to_string(Montant), TextWhite, (Mode == 0 ? 5 : 165) * z, 24 * z);
  }
  // The grid backgrounds are blanked before the names are drawn, so names from before a scroll or
  // transfer do not stay visible.
  Strip(Image, 160, 204, 0, 36);
  DrawGrid(Image, InventorySide(), PremiereLigneInv, 5);
  Strip(Image, 160, 204, 160, 36);
  DrawGrid(Image, ChestSide(), PremiereLigneCoffre, 165);
  Strip(Image, 320, 15, 0, 225);

  const bool chestGrid = Mode == 3;
  const int first = chestGrid ? PremiereLigneCoffre : PremiereLigneInv;
  const int last = chestGrid ? kChestLastFirst : kChestInvLastFirst;
  // The arrows follow the chest grid only in mode 3 and otherwise the inventory; each arrow shows
  // only when there are rows to scroll to on that side.
  PlaceArrows(chestGrid ? 305 : 148, 40, 215, Z, first > 0, first < last);
}

void TCoffre::Information(std::int32_t mode, int s) {
  // Blanked first so a shorter text leaves nothing of the previous one behind; a slot out of range
  // leaves the strip blank.
  Strip(Image, 320, 15, 0, 225);
  const Side side = mode == 2 ? InventorySide() : ChestSide();
  if (s < 0 || s >= side.count) return;
  const int z = WindowZoom();
  DrawText(Image, TexteInformationObjet(side.slots[s]), TextWhite, 2 * z, 225 * z);
}

void TCoffre::Draw() {
  DrawWindowImage(*this);
  CloseWindowIf(*this, Game.CoffreOpen, true);
}

void CurseurOrJoueur(TCurseur& c) { GoldLine(c, Windows.CompteurOrJoueur, 0); }
void CurseurCoffreOr(TCurseur& c) { GoldLine(c, Windows.CompteurCoffreOr, 1); }
void CurseurCoffreInventaire(TCurseur& c) { Grid(c, Windows.CompteurCoffreInventaire, 2); }
void CurseurCoffreGrille(TCurseur& c) { Grid(c, Windows.CompteurCoffreGrille, 3); }

void ChestAmountKey(const SDL_Event& event) {
  TCoffre* chest = Chest();
  // Keys only edit the amount while one of the gold lines is active.
  if (!Game.CoffreOpen || !chest || (chest->Mode != 0 && chest->Mode != 1)) return;
  const std::optional<std::int64_t> typed = TypeGold(Game, event, chest->Montant);
  // No redraw when the key was refused or the capped value did not change; for example, a digit
  // typed onto 2,147,483,647 is capped back to that same value.
  if (!typed || AmountField(*typed) == chest->Montant) return;
  chest->Montant = AmountField(*typed);
  chest->Redessine();
}

}  // namespace qm
