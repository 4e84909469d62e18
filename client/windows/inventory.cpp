/*
 * Shows the 100 inventory slots of Game.Joueur as a scrolling grid and acts on them. OpenInventory
 * sets InvOrMagicOpen and adds TInvMenu, which registers itself in Windows.InvMenu and adds
 * CurseurInventaire. Confirming an occupied slot sets InvSelectOpen and adds the TInvSelect bar,
 * whose CurseurInvSelect uses, equips, sorts or asks to delete. The delete question's
 * CurseurSupprimer tells the server and empties the slot. The cursors keep their frame counters
 * and the first shown row in Windows, and each stops once its Game flag is cleared.
 */
#include "client/windows/inventory.h"

#include "client/graphics/text.h"
#include "client/graphics/window_surface.h"
#include "client/state/data_tables.h"
#include "client/state/game_state.h"
#include "client/windows/item_rules.h"
#include "client/windows/item_use.h"
#include "client/windows/list_grid.h"
#include "client/windows/window_frame.h"
#include "client/windows/window_services.h"
#include "client/windows/window_state.h"
#include "client/windows/yes_no_box.h"

namespace qm {
namespace {

constexpr int kColumns = 3;
constexpr int kNameWidth = 75;  // units of an item name shown in the grid
constexpr std::uint32_t kDeletePause = 100;
constexpr std::size_t kSortAnswerBytes = 4;

// The object in a window slot; none for a slot past the grid, an empty slot
// and a number that names no object.
const TObjet* SlotObject(int s) {
  if (s < 0 || s >= kInvSlots) return nullptr;
  const int number = Game.Joueur.Inventaire[static_cast<std::size_t>(s)];
  // Object number 0 marks an empty slot.
  return number > 0 ? ObjectByNumber(number) : nullptr;
}

void DrawText(SDL_Surface* image, const std::string& text, SDL_Color colour, int x, int y) {
  if (text.empty()) return;
  SDL_Surface* s = RenderText(Game.Font, text, colour);
  BlitText(s, image, x, y);
  if (s) SDL_FreeSurface(s);
}

// The slot under the grid cursor.
int CursorSlot(const TCurseur& c) { return (Windows.PremiereLigneInv + c.Ligne) * kColumns + c.Colonne; }

// The line under the grid: the item's name with its description or the
// requirements it fails.
void DrawInformation(int s) {
  TSprite* window = Windows.InvMenu.get();
  // The line is cleared first, so an empty slot leaves it blank.
  if (!ClearInformationLine(window) || !SlotObject(s)) return;
  const int z = WindowZoom();
  DrawText(window->Image, TexteInformationObjet(Game.Joueur.Inventaire[static_cast<std::size_t>(s)]), TextWhite,
           2 * z, 225 * z);
}

// Key A, Z or E over a consumable: binds it to the quick slot, or unbinds it
// when it is bound there already; the slot's spell goes.
bool BindQuickSlot(int s, int& object, int& spell) {
  const TObjet* o = SlotObject(s);
  if (!o || o->Type != 0) return false;
  const int number = Game.Joueur.Inventaire[static_cast<std::size_t>(s)];
  // The quick slot keeps the object number, not the slot, so pressing the key again over any slot
  // holding that object unbinds it. A quick slot binds either an object or a spell, which is why
  // the spell is reset.
  object = object == number ? 0 : number;
  spell = 0;
  // The grid is redrawn so its A:, Z: or E: label follows the binding.
  RedessineInventaire(Windows.PremiereLigneInv);
  WindowRefreshStatus();
  return true;
}

void DeleteQuestion(int slot, const char* question) { OpenYesNo(slot, CurseurSupprimer, question, ""); }

}  // namespace

TInvMenu::TInvMenu() : TSprite("", 0, 0) {
  const int z = WindowZoom();
  PlaceWindow(*this, 60, 0, 260, 240, kZMainWindow, z);
  Windows.InvMenu = this;
  AddToEngine(new TCurseur(CurseurInventaire, 82, Z + 1));
  Redessine(0);
}

void TInvMenu::Redessine(int f) {
  const int z = WindowZoom();
  if (Image) SDL_FreeSurface(Image);
  Image = nullptr;
  PlaceArrows(305, 5, 215, Z, f > 0, f < kInvLastFirstRow);
  Image = BuildWindowSurface(W, H);
  if (!Image) return;

  for (int r = 0; r < kInvRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      // From the last first row 17, the bottom cells reach slots 100 and 101, which SlotObject
      // turns into blank cells.
      const int s = (f + r) * kColumns + c;
      const TObjet* o = SlotObject(s);
      if (!o) continue;
      const int number = Game.Joueur.Inventaire[static_cast<std::size_t>(s)];
      // The colour table is indexed by object number minus one.
      SDL_Surface* text = RenderText(Game.Font, InvGridLabel(number, o->Nom), CouleurObjet(number - 1));
      if (!text) continue;
      // At most 75 units of the name.
      BlitNameCell(Image, text, (c * 85 + 5) * z, (r * 13 + 2) * z, kNameWidth * z);
    }
  }
}

void TInvMenu::Draw() {
  DrawWindowImage(*this);
  CloseWindowIf(*this, Game.InvOrMagicOpen, true);
}

TInvSelect::TInvSelect(std::int32_t slot) : TSprite("", 0, 0) {
  const int z = WindowZoom();
  Slot = slot;
  PlaceWindow(*this, 60, 223, 260, 17, kZInvSelect, z);
  const TObjet* o = SlotObject(slot);
  // Utilisable is computed once for the bar's lifetime. Utiliser is greyed for anything but types
  // 0 and 7, and Equiper for anything but types 1 to 5.
  Utilisable = o && ObjetUtilisable(*o, Game.Joueur);
  const int type = o ? o->Type : -1;
  Image = BuildWindowSurface(W, H);
  DrawText(Image, "Quitter", TextWhite, 5 * z, 2 * z);
  DrawText(Image, "Utiliser", (type == 0 || type == 7) && Utilisable ? TextWhite : TextBlack, 60 * z, 2 * z);
  DrawText(Image, "Equiper", type >= 1 && type <= 5 && Utilisable ? TextWhite : TextBlack, 110 * z, 2 * z);
  DrawText(Image, "  Trier", TextWhite, 160 * z, 2 * z);
  DrawText(Image, " Suppr", TextWhite, 210 * z, 2 * z);
  AddToEngine(new TCurseur(CurseurInvSelect, 50, Z + 1));
}

void TInvSelect::Draw() {
  DrawWindowImage(*this);
  CloseWindowIf(*this, Game.InvSelectOpen, false);
}

std::string InvGridLabel(int objectNumber, const std::string& name) {
  const ClientSettings& k = Game.Settings;
  std::string prefix;
  if (objectNumber == k.AO) prefix = "A:";
  if (objectNumber == k.ZO) prefix = "Z:";
  if (objectNumber == k.EO) prefix = "E:";
  return prefix + name;
}

// The flag is set before the window is added and cleared again if the engine refuses it.
void OpenInventory() {
  Game.InvOrMagicOpen = true;
  if (!AddToEngine(new TInvMenu())) Game.InvOrMagicOpen = false;
}

void RedessineInventaire(int f) {
  if (auto* window = dynamic_cast<TInvMenu*>(Windows.InvMenu.get())) window->Redessine(f);
}

void TrieInventaire() {
  // Pending server traffic is handled before the request, so the 4 raw bytes read next are the
  // sort's answer. The player data read after them carries the new order.
  WindowPollServer();
  WindowSend("190:" + Game.NameMap);
  WindowReadRaw(kSortAnswerBytes);
  WindowReadPlayerInfo();
}

void CurseurInventaire(TCurseur& c) {
  std::int32_t& n = Windows.CompteurInventaire;
  std::int32_t& first = Windows.PremiereLigneInv;
  if (c.IsDead) {
    n = 0;
    first = 0;
    return;
  }
  // While the action bar is open, this cursor neither moves nor counts.
  if (Game.InvSelectOpen) return;
  if (Game.EquipOpen || Game.YesNoOpen) {
    // The counter is pinned at the threshold so the grid takes keys again in the first frame after
    // the equip window or the question closes.
    n = kRepeatFrames;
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
  c.X = (c.Colonne * 83 + 63) * z;
  c.Y = (c.Ligne * 13 + 3) * z;

  MoveGridCursor(c, n, first, ListGrid{kInvRows, kColumns, kInvLastFirstRow}, RedessineInventaire);
  const int s = CursorSlot(c);
  QuickSlotKeys(n, s, false, BindQuickSlot);

  if (n >= kRepeatFrames && ConfirmDown()) {
    WindowSound(kConfirmSound, 1);
    // Only an occupied slot opens the bar. The first row goes back to 0 because closing the bar
    // redraws the grid from row 0.
    if (SlotObject(s)) {
      Game.InvSelectOpen = true;
      Windows.InvSelect = AddToEngine(new TInvSelect(s));
      first = 0;
    }
    n = -1;
  }

  // The information line is redrawn only on frames where the counter stands at 0, not every frame.
  if (n == 0) DrawInformation(s);
  CountUp(n, kRepeatFrames);
}

void CurseurInvSelect(TCurseur& c) {
  std::int32_t& n = Windows.CompteurInvSelect;
  if (c.IsDead) {
    n = 0;
    return;
  }
  auto* bar = dynamic_cast<TInvSelect*>(Windows.InvSelect.get());
  if (!Game.InvSelectOpen || !bar) {
    c.Kill();
    n = -1;
    return;
  }
  const int z = WindowZoom();
  c.X = (c.Colonne * 50 + 63) * z;
  c.Y = 225 * z;

  StepColumn(c, n, 4, 1, false);
  if (n >= kRepeatFrames && ConfirmDown()) {
    const int slot = bar->Slot;
    const TObjet* o = SlotObject(slot);
    const int type = o ? o->Type : -1;
    // A usable object offers all four actions. An unusable one offers only sorting and deletion,
    // with the delete question spelled slightly differently.
    if (bar->Utilisable) {
      WindowPollServer();
      WindowSound(kConfirmSound, 1);
      switch (c.Colonne) {
        case 1:
          UtiliseObjet(slot);
          break;
        case 2:
          if (type >= 1 && type <= 5 && WindowHooks.OpenInvEquip) WindowHooks.OpenInvEquip(slot);
          break;
        case 3:
          TrieInventaire();
          break;
        case 4:
          DeleteQuestion(slot, "Etes-vous s\xFBr de vouloir supprimer cet objet? : ");
          break;
        default:
          break;
      }
    } else if (c.Colonne == 3) {
      WindowSound(kConfirmSound, 1);
      TrieInventaire();
    } else if (c.Colonne == 4) {
      WindowSound(kConfirmSound, 1);
      DeleteQuestion(slot, "Etes vous sur de vouloir supprimer cet objet? : ");
    }
    // Every confirm, Quitter included, closes the bar and redraws the grid from row 0.
    Game.InvSelectOpen = false;
    RedessineInventaire(0);
    n = 0;
  }
  CountUp(n, kRepeatFrames);
}

void CurseurSupprimer(TCurseur& c) {
  std::int32_t& n = Windows.CompteurSupprimer;
  if (!YesNoCursorLive(c, n)) return;
  if (n >= kRepeatFrames && ConfirmDown()) {
    auto* box = dynamic_cast<TInvSuppr*>(Windows.InvSuppr.get());
    // Only column 0 deletes, and only for a slot in range; either answer closes the question.
    if (c.Colonne == 0 && box && box->Slot >= 0 && box->Slot < kInvSlots) {
      WindowSound(kConfirmSound, 1);
      WindowPollServer();
      WindowSend("233:" + Game.MsgPrefix + std::to_string(box->Slot));
      // The slot is emptied locally without waiting for a server answer, then the pause and the
      // redraw follow.
      Game.Joueur.Inventaire[static_cast<std::size_t>(box->Slot)] = 0;
      WindowDelay(kDeletePause);
      RedessineInventaire(0);
    }
    Game.YesNoOpen = false;
    n = -1;
  }
  CountUp(n, kRepeatFrames);
}

}  // namespace qm
