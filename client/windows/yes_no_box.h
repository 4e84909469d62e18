// The client's one yes/no question box TInvSuppr: a question, maybe the name
// of an inventory item, "Oui" and "Non", and a cursor with the controller of
// whoever asks (the delete question of the inventory, the unequip question
// of the character sheet, the trade request).
#pragma once

#include <cstdint>
#include <string>

#include "client/sprites/sprite_engine.h"
#include "client/windows/window_frame.h"

namespace qm {

class TInvSuppr : public TSprite {
 public:
  // slot >= 0 shows the name of the object in that inventory slot; `extra`
  // is kept for the controller (the trade partner's name). Creates and adds
  // its cursor (width 45). The caller keeps the box in Windows.InvSuppr, adds
  // it and sets YesNoOpen.
  TInvSuppr(std::int32_t slot, CursorController controller, const std::string& question, const std::string& extra);

  // Blit; Escape or a cleared YesNoOpen closes it.
  void Draw() override;

  std::int32_t Slot = -1;
  std::string Texte;

 protected:
  ~TInvSuppr() override = default;
};

// Opens a yes/no box as the callers do: Windows.InvSuppr, added, YesNoOpen set.
TInvSuppr* OpenYesNo(std::int32_t slot, CursorController controller, const std::string& question,
                     const std::string& extra);

// The place of the box's cursor for its column (0 "Oui", 2 "Non").
void PlaceYesNoCursor(TCurseur& c);

// Left and right between column 0 and column 2 while n is at the threshold;
// a move plays the cursor sound and sets n := 0.
void MoveYesNoCursor(TCurseur& c, std::int32_t& n);

// The start of a yes/no box's controller: a dead cursor sets n := 0, a
// cleared YesNoOpen kills the cursor and sets n := -1, and both return
// false; else the cursor is placed and moved, and the answer is true.
bool YesNoCursorLive(TCurseur& c, std::int32_t& n);

}  // namespace qm
