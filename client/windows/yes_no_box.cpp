/*
 * Builds the yes/no box's picture once at construction and leaves all per-frame work to the
 * asker's controller, which begins with YesNoCursorLive. OpenYesNo adds the box, records it in
 * Windows.InvSuppr and sets Game.YesNoOpen. Pressing Escape or clearing that flag closes the box
 * in its Draw and kills the cursor in YesNoCursorLive.
 */
#include "client/windows/yes_no_box.h"

#include "client/graphics/text.h"
#include "client/graphics/window_surface.h"
#include "client/state/data_tables.h"
#include "client/state/game_state.h"
#include "client/windows/list_grid.h"
#include "client/windows/window_services.h"
#include "client/windows/window_state.h"

namespace qm {
namespace {

void DrawText(SDL_Surface* image, const std::string& text, int x, int y) {
  // The rendered text surface is freed right after the blit.
  if (text.empty()) return;
  SDL_Surface* s = RenderText(Game.Font, text, TextWhite);
  BlitText(s, image, x, y);
  if (s) SDL_FreeSurface(s);
}

}  // namespace

TInvSuppr::TInvSuppr(std::int32_t slot, CursorController controller, const std::string& question,
                     const std::string& extra)
    : TSprite("", 0, 0) {
  const int z = WindowZoom();
  Slot = slot;
  Texte = extra;
  PlaceWindow(*this, 40, 60, 220, 56, kZYesNo, z);
  Image = BuildWindowSurface(W, H);
  AddToEngine(new TCurseur(std::move(controller), 45, Z + 1));
  DrawText(Image, question, 5 * z, 2 * z);
  // Out-of-range slots, and numbers with no object, draw no name line.
  if (slot >= 0 && slot < kInventaireCount) {
    if (const TObjet* o = ObjectByNumber(Game.Joueur.Inventaire[static_cast<std::size_t>(slot)]))
      DrawText(Image, o->Nom, 5 * z, 15 * z);
  }
  DrawText(Image, "Oui", 55 * z, 36 * z);
  DrawText(Image, "Non", 145 * z, 36 * z);
}

void TInvSuppr::Draw() {
  DrawWindowImage(*this);
  CloseWindowIf(*this, Game.YesNoOpen, false);
}

TInvSuppr* OpenYesNo(std::int32_t slot, CursorController controller, const std::string& question,
                     const std::string& extra) {
  auto* box = AddToEngine(new TInvSuppr(slot, std::move(controller), question, extra));
  Windows.InvSuppr = box;
  // The flag is set only when a box was actually added.
  Game.YesNoOpen = box != nullptr;
  return box;
}

void PlaceYesNoCursor(TCurseur& c) {
  const int z = WindowZoom();
  // Column 0 gives x = 83 units and column 2 gives 2 * 45 + 83 = 173 units.
  c.X = (c.Colonne * 45 + 83) * z;
  c.Y = 97 * z;
}

void MoveYesNoCursor(TCurseur& c, std::int32_t& n) { StepColumn(c, n, 2, 2, false); }

bool YesNoCursorLive(TCurseur& c, std::int32_t& n) {
  if (c.IsDead) {
    n = 0;
    return false;
  }
  if (!Game.YesNoOpen) {
    c.Kill();
    // Ending at -1 means the next opening needs threshold + 1 calls before keys act; with
    // kRepeatFrames that is 11. A held confirm therefore does not carry over.
    n = -1;
    return false;
  }
  PlaceYesNoCursor(c);
  MoveYesNoCursor(c, n);
  return true;
}

}  // namespace qm
