// Putting equipment on and taking it off: the comparison window TInvEquip
// that the inventory's "Equiper" opens, with its controller CurseurEquiper
// ("15:"), and the controller CurseurDesequiper of the unequip question the
// character sheet asks ("151:"). The record changes are plain routines over
// a player record, so the replacement rules can be tested alone.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/sprites/sprite_engine.h"

namespace qm {

class TCurseur;
struct DataTables;
struct PlayerRecord;
struct TClasse;

// The worn pieces are numbered in messages Arme 0, Bouclier 1, Casque 2,
// Armure 3.
enum PieceNumber { kPieceArme = 0, kPieceBouclier = 1, kPieceCasque = 2, kPieceArmure = 3 };

// The worn pieces an item of `type` replaces (object numbers, 0 = none):
// type 1 the weapon; 2 the weapon and the shield; 3 the helmet; 4 the
// armour; 5 the shield, and the weapon when it is two-handed.
struct ReplacedPieces {
  int First = 0;
  int Second = 0;
};
ReplacedPieces PiecesRemplacees(int type, const PlayerRecord& p, const DataTables& tables);

// Puts on the item of inventory slot `slot`: the replaced pieces go back
// into the inventory (the first into the item's slot, the second into the
// first empty slot, or the item's slot when the first left it empty), their
// positive bonuses leave the attributes and the item's positive bonuses
// come. False, with nothing changed, when the slot holds no object of type
// 1 to 5 that the player may use, or when a replaced piece finds no empty
// slot of its own.
bool EquiperObjet(PlayerRecord& p, const DataTables& tables, int slot);

// Takes piece `piece` (0 to 3) off into the first empty inventory slot and
// takes its positive bonuses off the attributes; an empty piece puts 0 there.
// False, with nothing changed, when no slot is empty or the number is no piece.
bool DesequiperPiece(PlayerRecord& p, const DataTables& tables, int piece);

// One text of a window: where it stands (units) and its colour.
struct WindowLine {
  std::string Text;
  SDL_Color Colour;
  int X = 0, Y = 0;
};

// The texts of the comparison window for the item of `slot`: old and new
// names, each attribute, the damage and the defence before and after.
std::vector<WindowLine> LignesComparaison(const PlayerRecord& p, const TClasse& classe, const DataTables& tables,
                                          int slot);

// Renders the lines into a window picture at zoom z.
void DrawWindowLines(SDL_Surface* image, const std::vector<WindowLine>& lines, int z);

class TInvEquip : public TSprite {
 public:
  // The comparison window for inventory slot `slot`, with its cursor. The
  // caller keeps it in Windows.InvEquip, adds it and sets EquipOpen.
  explicit TInvEquip(std::int32_t slot);

  // Blit; Escape or a cleared EquipOpen closes it.
  void Draw() override;

  std::int32_t Slot = 0;

 protected:
  ~TInvEquip() override = default;
};

// Opens the comparison window as the inventory's "Equiper" does.
void OpenInvEquip(int slot);

// The controllers.
void CurseurEquiper(TCurseur& c);
void CurseurDesequiper(TCurseur& c);

}  // namespace qm
