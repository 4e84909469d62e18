/*
 * TEchange is the trade window, 320 by 240 units. Redessine rebuilds the whole image each time:
 * the scrolling inventory on the left, both offers with their gold, and the buttons with help text
 * and an optional message; the controllers call it after every change. The constructor records the
 * window in Windows.EchangeMenu, which EchangeMenu() reads back, and Draw clears it again on
 * close. Draw closes the window on Escape, on a missing or dead partner, or when EchangeOpen is
 * cleared, and sends "119:" unless the server ended the trade.
 */
#include "client/windows/trade_window.h"

#include <algorithm>

#include "client/graphics/character_lookup.h"
#include "client/graphics/character_sprites.h"
#include "client/graphics/pictures.h"
#include "client/graphics/text.h"
#include "client/graphics/window_surface.h"
#include "client/state/data_tables.h"
#include "client/state/game_state.h"
#include "client/windows/item_rules.h"
#include "client/windows/trade_controllers.h"
#include "client/windows/window_frame.h"
#include "client/windows/window_services.h"
#include "client/windows/window_state.h"

namespace qm {
namespace {

constexpr int kInvSlotCount = 100;
constexpr int kOfferTextWidth = 97;

void BlitPanel(SDL_Surface* image, int x, int y, int w, int h) {
  const int z = WindowZoom();
  // A window background of the given size is built, copied in and freed at once.
  SDL_Surface* panel = BuildWindowSurface(w * z, h * z);
  if (!panel) return;
  SDL_Rect at{static_cast<Sint16>(x * z), static_cast<Sint16>(y * z), 0, 0};
  SDL_BlitSurface(panel, nullptr, image, &at);
  SDL_FreeSurface(panel);
}

// A text at (x, y) units, cut at `width` units when given.
void DrawText(SDL_Surface* image, const std::string& text, SDL_Color colour, int x, int y, int width = 0) {
  if (text.empty()) return;
  const int z = WindowZoom();
  SDL_Surface* s = RenderText(Game.Font, text, colour);
  if (!s) return;
  // The clip is saved and restored, so the width limit applies to this text only; width 97 at zoom
  // 2 cuts at 194 pixels.
  const SDL_Rect keep = image->clip_rect;
  if (width > 0) {
    SDL_Rect cell{static_cast<Sint16>(x * z), static_cast<Sint16>(y * z), static_cast<Uint16>(width * z),
                  static_cast<Uint16>(s->h)};
    SDL_SetClipRect(image, &cell);
  }
  BlitText(s, image, x * z, y * z);
  SDL_SetClipRect(image, &keep);
  SDL_FreeSurface(s);
}

// An object's name in its colour; an empty name or an unknown number draws nothing.
void DrawObject(SDL_Surface* image, std::int32_t number, int x, int y, int width = 0) {
  if (number <= 0) return;
  const TObjet* o = ObjectByNumber(number);
  if (!o || o->Nom.empty()) return;
  // Object numbers start at 1, and the colour table is indexed from 0.
  DrawText(image, o->Nom, CouleurObjet(number - 1), x, y, width);
}

std::int32_t InventoryAt(std::int32_t p) {
  // Positions outside the inventory, such as -1 for a free offer slot, read as 0 and draw nothing.
  if (p < 0 || p >= kInvSlotCount) return 0;
  return Game.Joueur.Inventaire[static_cast<std::size_t>(p)];
}

// A separator line from x1 to x2 units at y: one-unit pieces of the skin.
void Separator(SDL_Surface* image, int x1, int x2, int y) {
  const int z = WindowZoom();
  // One piece is drawn per unit, so 112 to 207 takes 96 pieces.
  TilePiece(Game.SystemSurface, 35 * z, 0, z, 3 * z, x2 - x1 + 1, true, image, x1 * z, y * z);
}

}  // namespace

TEchange::TEchange(const std::string& partner) : TSprite("", 0, 0) {
  const int z = WindowZoom();
  W = 320 * z;
  H = 240 * z;
  SrcRect.w = static_cast<Uint16>(W);
  SrcRect.h = static_cast<Uint16>(H);
  Z = kZMainWindow * z;
  Partenaire = partner;
  // -1 marks a free own slot (an inventory position); 0 marks an empty partner slot (an object
  // number).
  Offre.fill(-1);
  OffrePartenaire.fill(0);
  // The gold input starts empty for each new trade.
  Game.InputLine.clear();
  // This is set before the first cursor is created so that its controller can find the window
  // through EchangeMenu.
  Windows.EchangeMenu = this;
  Redessine(0);
  ChoixListe(0);
}

void TEchange::ChoixListe(int list) {
  // Each list's cursor width. The cursor sits one step above the window.
  static constexpr int kWidths[3] = {96, 96, 50};
  static const CursorController kControllers[3] = {CurseurEchangeInventaire, CurseurEchangeOffre,
                                                   CurseurEchangeValider};
  // An unknown list number creates no cursor.
  if (list < 0 || list > 2) return;
  AddToEngine(new TCurseur(kControllers[list], kWidths[list], Z + 1));
}

void TEchange::Redessine(std::int32_t offset, const std::optional<std::string>& message) {
  // The arrows show only when there are rows above or below the current view.
  Decalage = std::clamp(offset, 0, kTradeLastOffset);
  PlaceArrows(85, 5, 227, Z, Decalage > 0, Decalage < kTradeLastOffset);

  // The previous image is freed because each redraw builds a fresh one.
  if (Image) SDL_FreeSurface(Image);
  Image = CreatePaletteSurface(W, H, Game.SystemSurface);
  if (!Image) return;
  SDL_FillRect(Image, nullptr, 0);
  SetColourKey0(Image);

  // The inventory.
  BlitPanel(Image, 0, 0, 100, 240);
  // Names run on uncut: only the two offer panels clip their texts.
  for (int r = 0; r < kTradeInvRows; ++r) DrawObject(Image, InventoryAt(Decalage + r), 4, 13 * r + 2);

  // The two offers.
  BlitPanel(Image, 110, 42, 100, 100);
  BlitPanel(Image, 220, 42, 100, 100);
  DrawText(Image, Game.PlayerName + " : ", TextWhite, 113, 42, kOfferTextWidth);
  DrawText(Image, Partenaire + " : ", TextWhite, 223, 42, kOfferTextWidth);
  for (int k = 0; k < kTradeSlots; ++k) {
    DrawObject(Image, InventoryAt(Offre[static_cast<std::size_t>(k)]), 113, 13 * k + 57, kOfferTextWidth);
    DrawObject(Image, OffrePartenaire[static_cast<std::size_t>(k)], 223, 13 * k + 57, kOfferTextWidth);
  }
  const std::string own = std::to_string(Or);
  // Own gold is grouped only after an accept or a lock, so the digits read plainly while they are
  // typed.
  DrawText(Image, "Or : " + (Accepte || Verrouille ? FormatMilliers(own) : own), TextWhite, 113, 128,
           kOfferTextWidth);
  DrawText(Image, "Or : " + FormatMilliers(std::to_string(OrPartenaire)), TextWhite, 223, 128, kOfferTextWidth);
  for (int y : {55, 129}) {
    Separator(Image, 112, 207, y);
    Separator(Image, 222, 317, y);
  }

  // The buttons and the help.
  BlitPanel(Image, 110, 152, 210, 88);
  // Once accepted, "Accepter" turns black.
  DrawText(Image, "Accepter", Accepte ? TextBlack : TextWhite, 150, 154);
  DrawText(Image, "Refuser", TextWhite, 235, 154);
  DrawText(Image, "gauche/droite Pour changer de liste", TextWhite, 115, 167);
  DrawText(Image, "haut/bas Pour s\xE9lectionner les \xE9l\xE9ments", TextWhite, 115, 180);
  DrawText(Image, "Espace pour activer l'\xE9l\xE9ment s\xE9lectionn\xE9", TextWhite, 115, 193);
  DrawText(Image, "Pav\xE9 numerique pour l'or", TextWhite, 115, 206);
  if (message) DrawText(Image, *message, TextWhite, 115, 224);
}

void TEchange::Draw() {
  if (IsDead) return;
  const TMChar* partner = FindCharByName(Partenaire, kSpriteOtherPlayer);
  // The partner is looked up again at each frame; if they are gone or dead, the window closes.
  if (!partner || partner->IsDead) Game.EchangeOpen = false;
  if (EscapeDown() || !Game.EchangeOpen) {
    KillArrows();
    Windows.EchangeMenu = nullptr;
    Game.EchangeOpen = false;
    // Sent only when the client itself ended the trade.
    if (!FermeParServeur) WindowSend("119:" + Game.NameMap);
    Kill();
    return;
  }
  DrawWindowImage(*this);
}

TEchange* EchangeMenu() { return dynamic_cast<TEchange*>(Windows.EchangeMenu.get()); }

// Splits the digits into groups of three from the right with spaces: "1234567" gives "1 234 567",
// and "999" is returned unchanged.
std::string FormatMilliers(const std::string& text) {
  std::string rest = text;
  std::string out;
  while (rest.size() > 3) {
    out = " " + rest.substr(rest.size() - 3) + out;
    rest.resize(rest.size() - 3);
  }
  return rest + out;
}

}  // namespace qm
