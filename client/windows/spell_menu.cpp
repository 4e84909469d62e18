/*
 * Shows the player's known spells as a two-column list and runs the cursor over it. The
 * constructor registers the window in Windows.MagieMenu, adds a TCurseur driven by CurseurMagie
 * and draws from row 0. Each step, CurseurMagie places the cursor and moves or scrolls it through
 * MoveGridCursor, which redraws from Windows.PremiereLigneMagie through RedessineMagie. It also
 * handles the quick-slot keys and, on confirm, hands the chosen spell to the spell target cursor.
 * Windows.CompteurMagie counts frames so that keys repeat only once kRepeatFrames have passed.
 */
#include "client/windows/spell_menu.h"

#include "client/graphics/text.h"
#include "client/graphics/window_surface.h"
#include "client/state/data_tables.h"
#include "client/state/game_state.h"
#include "client/windows/list_grid.h"
#include "client/windows/spell_casting.h"
#include "client/windows/window_frame.h"
#include "client/windows/window_services.h"
#include "client/windows/window_state.h"

namespace qm {
namespace {

constexpr int kColumns = 2;
constexpr int kNameWidth = 116;  // units of a spell name shown in the list

// The entry of the known spells at place e; 0 past the list.
int Entry(int e) {
  if (e < 0 || e >= kMagieSlots) return 0;
  return Game.Joueur.SortsConnus[static_cast<std::size_t>(e)];
}

// The entry under the cursor is the absolute row times the column count, plus the column; for
// example, first row 3, cursor row 1 and column 1 give (3 + 1) * 2 + 1 = 9.
int CursorEntry(const TCurseur& c) { return (Windows.PremiereLigneMagie + c.Ligne) * kColumns + c.Colonne; }

void RedessineMagie(int f) {
  if (auto* window = dynamic_cast<TMagieMenu*>(Windows.MagieMenu.get())) window->Redessine(f);
}

// The line under the list: the spell's description.
void DrawDescription(int e) {
  TSprite* window = Windows.MagieMenu.get();
  if (!ClearInformationLine(window)) return;
  const int z = WindowZoom();
  const int entry = Entry(e);
  const TMagie* s = entry > 0 ? SpellByNumber(entry) : nullptr;
  if (!s || s->Description.empty()) return;
  if (SDL_Surface* text = RenderText(Game.Font, s->Description, TextWhite)) {
    BlitText(text, window->Image, 2 * z, 225 * z);
    SDL_FreeSurface(text);
  }
}

// Key A, Z or E over a spell: binds it to the quick slot, or unbinds it
// when it is bound there already; the slot's object goes.
bool BindQuickSlot(int e, int& spell, int& object) {
  const int entry = Entry(e);
  if (entry <= 0) return false;
  // The slot value toggles: if the slot already holds this spell number it becomes 0, otherwise it
  // takes the number.
  spell = spell == entry ? 0 : entry;
  object = 0;
  // Redrawing updates the "A:", "Z:" or "E:" prefixes in the list labels.
  RedessineMagie(Windows.PremiereLigneMagie);
  WindowRefreshStatus();
  return true;
}

}  // namespace

TMagieMenu::TMagieMenu() : TSprite("", 0, 0) {
  const int z = WindowZoom();
  PlaceWindow(*this, 60, 0, 260, 240, kZMainWindow, z);
  Windows.MagieMenu = this;
  AddToEngine(new TCurseur(CurseurMagie, 123, Z + 1));
  Redessine(0);
}

void TMagieMenu::Redessine(int f) {
  const int z = WindowZoom();
  if (Image) SDL_FreeSurface(Image);
  Image = nullptr;
  // The up arrow shows only when f > 0, and the down arrow only when f is below kMagieLastFirstRow
  // (50 - 17 = 33).
  PlaceArrows(305, 5, 215, Z, f > 0, f < kMagieLastFirstRow);
  Image = BuildWindowSurface(W, H);
  if (!Image) return;

  for (int r = 0; r < kMagieRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const int entry = Entry((f + r) * kColumns + c);
      // A number that names no spell shows nothing.
      const TMagie* s = entry > 0 ? SpellByNumber(entry) : nullptr;
      if (!s) continue;
      SDL_Surface* text = RenderText(Game.Font, MagieLabel(entry, s->Nom), TextWhite);
      if (!text) continue;
      // Each cell starts 126 units per column and 13 per row into the window and is limited to
      // kNameWidth units.
      BlitNameCell(Image, text, (c * 126 + 5) * z, (r * 13 + 2) * z, kNameWidth * z);
    }
  }
}

void TMagieMenu::Draw() {
  DrawWindowImage(*this);
  CloseWindowIf(*this, Game.InvOrMagicOpen, true);
}

std::string MagieLabel(int spellNumber, const std::string& name) {
  const ClientSettings& k = Game.Settings;
  std::string prefix;
  if (spellNumber == k.AM) prefix = "A:";
  if (spellNumber == k.ZM) prefix = "Z:";
  if (spellNumber == k.EM) prefix = "E:";
  return prefix + name;
}

void OpenMagieMenu() {
  Game.InvOrMagicOpen = true;
  // If the engine refuses the window, the flag is cleared again so that the game does not treat
  // the list as open.
  if (!AddToEngine(new TMagieMenu())) Game.InvOrMagicOpen = false;
}

void CurseurMagie(TCurseur& c) {
  std::int32_t& n = Windows.CompteurMagie;
  std::int32_t& first = Windows.PremiereLigneMagie;
  // Both the dead and the closed case reset the counter and the first row, so the next list opens
  // at the top.
  if (c.IsDead) {
    n = 0;
    first = 0;
    return;
  }
  if (!Game.InvOrMagicOpen) {
    n = 0;
    first = 0;
    c.Kill();
    return;
  }
  const int z = WindowZoom();
  c.X = (c.Colonne * 124 + 63) * z;
  c.Y = (c.Ligne * 13 + 3) * z;

  MoveGridCursor(c, n, first, ListGrid{kMagieRows, kColumns, kMagieLastFirstRow}, RedessineMagie);
  const int e = CursorEntry(c);
  QuickSlotKeys(n, e, true, BindQuickSlot);

  // After a confirm, n is set to -1, so a held key needs a full new count before it acts again.
  if (n >= kRepeatFrames && ConfirmDown()) {
    WindowSound(kConfirmSound, 1);
    if (const int entry = Entry(e); entry > 0) {
      // SortChoisi holds the spell number minus one. ParcheminEnCours = -1 marks that no scroll is
      // being read, so the cast message uses the known-spell index. Clearing InvOrMagicOpen makes
      // both the window and this cursor close themselves on their next step.
      Game.SortChoisi = entry - 1;
      Game.ParcheminEnCours = -1;
      Game.SelectionActive = true;
      OpenSpellTarget(FirstSpellTargetKind(Game.SortChoisi));
      Game.InvOrMagicOpen = false;
      Game.MenuOpen = false;
    }
    n = -1;
  }

  // The description is drawn only on frames where the counter stands at 0, not on every frame.
  if (n == 0) DrawDescription(e);
  CountUp(n, kRepeatFrames);
}

}  // namespace qm
