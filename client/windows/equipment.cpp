/*
 * Equips and unequips worn pieces on the player record and builds the before-and-after comparison
 * shown by TInvEquip. PiecesRemplacees names the one or two worn pieces that an item of type 1 to
 * 5 would replace. EquiperObjet and DesequiperPiece use it to move numbers between inventory slots
 * and the four worn fields, taking off and adding object bonuses as they go. The confirm handlers
 * in CurseurEquiper and CurseurDesequiper poll the server, change the record locally, and send
 * their message only when that change succeeded; they then recompute the stats and refresh the
 * flasks and events.
 */
#include "client/windows/equipment.h"

#include <charconv>
#include <cmath>

#include "client/graphics/text.h"
#include "client/graphics/window_surface.h"
#include "client/state/data_tables.h"
#include "client/state/derived_stats.h"
#include "client/state/game_state.h"
#include "client/windows/inventory.h"
#include "client/windows/item_rules.h"
#include "client/windows/stats_menu.h"
#include "client/windows/window_frame.h"
#include "client/windows/window_services.h"
#include "client/windows/window_state.h"
#include "client/windows/yes_no_box.h"

namespace qm {
namespace {

// Only inventory slots 0 to 99 are searched and accepted by these routines.
constexpr int kFirstWindowSlot = 0, kLastWindowSlot = 99;
constexpr std::uint32_t kEquipPause = 100;

const TObjet* Piece(const DataTables& t, int number) { return number > 0 ? ObjectByNumber(t, number) : nullptr; }

std::int16_t& Slot(PlayerRecord& p, int s) { return p.Inventaire[static_cast<std::size_t>(s)]; }

// The first inventory slot of the window that holds nothing, -1 when none.
int FirstEmptySlot(const PlayerRecord& p) {
  // Returns the lowest empty index: with slots 0 to 4 full and slot 5 empty, it returns 5.
  for (int s = kFirstWindowSlot; s <= kLastWindowSlot; ++s)
    if (p.Inventaire[static_cast<std::size_t>(s)] == 0) return s;
  return -1;
}

// The sum wraps within 16 bits: 32760 + 10 gives -32766.
std::int16_t Plus(std::int16_t a, int b) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(a + b)); }

// The bonuses above 0 of an object, added (sign 1) or taken off (sign -1).
void ApplyBonuses(PlayerRecord& p, const TObjet* o, int sign) {
  if (!o) return;
  auto one = [sign](std::int16_t& value, std::int16_t bonus) {
    // A bonus of 0 or below leaves the stat unchanged in both directions.
    if (bonus > 0) value = Plus(value, sign * bonus);
  };
  one(p.Force, o->Force);
  one(p.Dext, o->Dext);
  one(p.Constit, o->Constit);
  one(p.Magie, o->Magie);
}

std::int16_t& WornPiece(PlayerRecord& p, int piece) {
  switch (piece) {
    case kPieceArme: return p.Arme;
    case kPieceBouclier: return p.Bouclier;
    case kPieceCasque: return p.Casque;
    // Any other piece number gives Armure; DesequiperPiece checks the range before calling.
    default: return p.Armure;
  }
}

// Reads the field through the member pointer; a missing object counts as 0.
int Bonus(const TObjet* o, std::int16_t TObjet::*field) { return o ? o->*field : 0; }

}  // namespace

// Type 1 replaces the weapon. Type 2 replaces the weapon and the shield. Type 3 replaces the
// helmet, and type 4 the armour. Type 5 replaces the shield, plus the weapon when the worn weapon
// is of type 2. Any other type replaces nothing.
ReplacedPieces PiecesRemplacees(int type, const PlayerRecord& p, const DataTables& tables) {
  ReplacedPieces r;
  switch (type) {
    case 1:
      r.First = p.Arme;
      break;
    case 2:
      r.First = p.Arme;
      r.Second = p.Bouclier;
      break;
    case 3:
      r.First = p.Casque;
      break;
    case 4:
      r.First = p.Armure;
      break;
    case 5:
      r.First = p.Bouclier;
      if (const TObjet* weapon = Piece(tables, p.Arme); weapon && weapon->Type == 2) r.Second = p.Arme;
      break;
    default:
      break;
  }
  // Negative worn values count as nothing worn.
  if (r.First < 0) r.First = 0;
  if (r.Second < 0) r.Second = 0;
  return r;
}

bool EquiperObjet(PlayerRecord& p, const DataTables& tables, int s) {
  if (s < kFirstWindowSlot || s > kLastWindowSlot) return false;
  const int number = Slot(p, s);
  const TObjet* item = Piece(tables, number);
  // The slot and the table may have changed since the window opened (the
  // server's messages, the reload): the item is checked again.
  if (!item || item->Type < 1 || item->Type > 5 || !ObjetUtilisable(*item, p)) return false;
  const int type = item->Type;
  const ReplacedPieces r = PiecesRemplacees(type, p, tables);

  // Where the second piece goes. A two-handed weapon always wants an empty
  // slot. A shield sends the two-handed weapon into its own slot, which the
  // old shield leaves empty; when the server's data shows both worn, the
  // weapon takes the first empty slot instead of overwriting the old shield.
  int free = -1;
  if (type == 2) {
    free = FirstEmptySlot(p);
    if (free < 0) return false;
  } else if (type == 5) {
    free = s;
    if (r.First > 0 && r.Second > 0) {
      free = FirstEmptySlot(p);
      if (free < 0) return false;
    }
  }

  // The bonuses of the replaced pieces come off before the new item's go on, and they are read
  // from the table before the slots are overwritten.
  ApplyBonuses(p, Piece(tables, r.First), -1);
  ApplyBonuses(p, Piece(tables, r.Second), -1);
  // The old first piece takes the item's slot: equipping sword 12 from slot 7 while wearing 30
  // leaves slot 7 holding 30, and Arme becomes 12; with nothing worn, the slot is emptied.
  Slot(p, s) = static_cast<std::int16_t>(r.First);
  // For a shield from slot 4 with only a type-2 weapon worn, free is 4: slot 4 first receives 0
  // from above, then the weapon's number here.
  if (r.Second > 0 && free >= 0) Slot(p, free) = static_cast<std::int16_t>(r.Second);
  ApplyBonuses(p, item, 1);

  const auto n = static_cast<std::int16_t>(number);
  switch (type) {
    case 1:
      p.Arme = n;
      break;
    case 2:
      p.Arme = n;
      p.Bouclier = 0;
      break;
    case 3:
      p.Casque = n;
      break;
    case 4:
      p.Armure = n;
      break;
    default:
      p.Bouclier = n;
      // The weapon field is cleared only when the shield displaced a type-2 weapon.
      if (r.Second > 0) p.Arme = 0;
      break;
  }
  return true;
}

bool DesequiperPiece(PlayerRecord& p, const DataTables& tables, int piece) {
  if (piece < kPieceArme || piece > kPieceArmure) return false;
  const int free = FirstEmptySlot(p);
  if (free < 0) return false;
  std::int16_t& worn = WornPiece(p, piece);
  // With nothing worn, the free slot receives 0 again, and the call still returns true.
  Slot(p, free) = worn;
  if (worn > 0) ApplyBonuses(p, Piece(tables, worn), -1);
  worn = 0;
  return true;
}

std::vector<WindowLine> LignesComparaison(const PlayerRecord& p, const TClasse& classe, const DataTables& tables,
                                          int slot) {
  // An out-of-range slot gives no item and type 0, so nothing is replaced and every line shows the
  // same value before and after.
  const TObjet* item = slot >= kFirstWindowSlot && slot <= kLastWindowSlot
                           ? Piece(tables, p.Inventaire[static_cast<std::size_t>(slot)])
                           : nullptr;
  const ReplacedPieces r = PiecesRemplacees(item ? item->Type : 0, p, tables);
  const TObjet* first = Piece(tables, r.First);
  const TObjet* second = Piece(tables, r.Second);
  // The comparison counts every bonus with its sign.
  auto after = [&](int current, std::int16_t TObjet::*field) {
    // Force 20 with an item giving +5 that replaces a piece giving +3 shows 20 -> 22; negative
    // bonuses count here too.
    return current + Bonus(item, field) - Bonus(first, field) - Bonus(second, field);
  };
  auto change = [](const std::string& label, int before, int then) {
    return label + std::to_string(before) + " -> " + std::to_string(then);
  };

  std::vector<WindowLine> lines;
  lines.push_back({"Ancien : " + (first ? first->Nom : std::string()), TextWhite, 5, 2});
  lines.push_back({"Nouveau : " + (item ? item->Nom : std::string()), TextWhite, 5, 15});
  lines.push_back({change("Force : ", p.Force, after(p.Force, &TObjet::Force)), TextWhite, 5, 28});
  lines.push_back({change("Dexterite : ", p.Dext, after(p.Dext, &TObjet::Dext)), TextWhite, 5, 41});
  lines.push_back({change("Constitution : ", p.Constit, after(p.Constit, &TObjet::Constit)), TextWhite, 5, 54});
  lines.push_back({change("Magie : ", p.Magie, after(p.Magie, &TObjet::Magie)), TextWhite, 5, 67});

  // Rounded half up by floor(x + 0.5): Force 25, Lvl 3 and Dext 16 with coefficient 1.0 give 5 + 6
  // + 2 = 13.
  const double base = (p.Force / 5.0 + p.Lvl * 2 + p.Dext / 8.0) * classe.CoefDommages;
  int damage = static_cast<int>(std::floor(base + 0.5));
  for (const std::int16_t worn : {p.Arme, p.Armure, p.Casque, p.Bouclier}) damage += Bonus(Piece(tables, worn), &TObjet::Dommages);
  lines.push_back({change("Dommages : ", damage, after(damage, &TObjet::Dommages)), TextWhite, 120, 28});
  // The literal is split so the hex escape ends after its two digits instead of taking the
  // following 'f' as another hex digit.
  lines.push_back({change("D\xE9" "fense : ", p.Defense, after(p.Defense, &TObjet::Defense)), TextWhite, 120, 41});
  lines.push_back({"Equiper", TextWhite, 45, 100});
  lines.push_back({"Quitter", TextWhite, 135, 100});
  return lines;
}

void DrawWindowLines(SDL_Surface* image, const std::vector<WindowLine>& lines, int z) {
  if (!image) return;
  for (const WindowLine& l : lines) {
    // Lines with empty text are skipped.
    if (l.Text.empty()) continue;
    SDL_Surface* s = RenderText(Game.Font, l.Text, l.Colour);
    BlitText(s, image, l.X * z, l.Y * z);
    if (s) SDL_FreeSurface(s);
  }
}

TInvEquip::TInvEquip(std::int32_t slot) : TSprite("", 0, 0) {
  const int z = WindowZoom();
  Slot = slot;
  PlaceWindow(*this, 40, 60, 240, 120, kZInvEquip, z);
  Image = BuildWindowSurface(W, H);
  // The comparison is drawn once, when the window opens, from the record as it is then.
  DrawWindowLines(Image, LignesComparaison(Game.Joueur, Game.ClasseJoueur, Game.Tables, slot), z);
  AddToEngine(new TCurseur(CurseurEquiper, 45, Z + 1));
}

void TInvEquip::Draw() {
  DrawWindowImage(*this);
  CloseWindowIf(*this, Game.EquipOpen, false);
}

void OpenInvEquip(int slot) {
  auto* window = new TInvEquip(slot);
  Windows.InvEquip = window;
  Game.EquipOpen = true;
  // When the engine refuses the window, EquipOpen is cleared, so the cursor added by the
  // constructor kills itself on its next frame.
  if (!AddToEngine(window)) Game.EquipOpen = false;
}

namespace {

// The confirmed equip: nothing changes and nothing goes out when the table
// cannot be brought up to date or the item no longer fits.
void Equip(int slot) {
  WindowSound(kConfirmSound, 1);
  WindowPollServer();
  // When the object table cannot be reloaded, the record stays as it is and nothing is sent.
  if (!WindowReloadObjets()) return;
  if (!EquiperObjet(Game.Joueur, Game.Tables, slot)) return;
  WindowSend("15:" + Game.MsgPrefix + std::to_string(slot));
  CalculeStats();
  WindowRefreshHealthFlask();
  WindowRefreshManaFlask();
  WindowRefreshEvents();
  // The pause comes before the inventory is redrawn.
  WindowDelay(kEquipPause);
  RedessineInventaire(0);
}

}  // namespace

void CurseurEquiper(TCurseur& c) {
  std::int32_t& n = Windows.CompteurEquiper;
  if (c.IsDead) {
    n = 0;
    return;
  }
  if (!Game.EquipOpen) {
    c.Kill();
    n = -1;
    return;
  }
  const int z = WindowZoom();
  c.X = (c.Colonne * 45 + 83) * z;
  c.Y = 161 * z;
  MoveYesNoCursor(c, n);
  if (n >= kRepeatFrames && ConfirmDown()) {
    // Column 0 is Equiper. Either answer closes the window.
    if (c.Colonne == 0) {
      // The slot comes from the window, as it was when the window opened.
      if (auto* window = dynamic_cast<TInvEquip*>(Windows.InvEquip.get())) Equip(window->Slot);
    }
    Game.EquipOpen = false;
    n = -1;
  }
  CountUp(n, kRepeatFrames);
}

void CurseurDesequiper(TCurseur& c) {
  std::int32_t& n = Windows.CompteurDesequiper;
  if (!YesNoCursorLive(c, n)) return;
  if (n >= kRepeatFrames && ConfirmDown()) {
    if (c.Colonne == 0) {
      WindowSound(kConfirmSound, 1);
      WindowPollServer();
      const auto* box = dynamic_cast<TInvSuppr*>(Windows.InvSuppr.get());
      const std::string piece = box ? box->Texte : std::string();
      int p = -1;
      // The piece number is the whole text of the yes/no box: "2" gives 2, while "2a" or an empty
      // text is refused, and "-1" parses but fails the range check.
      const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), p);
      const bool number = ec == std::errc() && end == piece.data() + piece.size();
      if (number && DesequiperPiece(Game.Joueur, Game.Tables, p)) {
        WindowSend("151:" + Game.MsgPrefix + piece);
        CalculeStats();
        WindowRefreshHealthFlask();
        WindowRefreshManaFlask();
        WindowRefreshEvents();
      }
    }
    // The box closes, and the delay and sheet redraw happen, whichever answer was chosen.
    Game.YesNoOpen = false;
    n = -1;
    WindowDelay(kEquipPause);
    RedessineFeuille();
  }
  CountUp(n, kRepeatFrames);
}

}  // namespace qm
