/*
 * Provides the shared parts of every game window: the pulsing selection cursor, the blinking
 * scroll arrows, window placement scaled by the zoom, key tests and the close rule. TCurseur
 * builds its two outline pictures once, in its constructor. Each frame, Move hands the cursor to
 * its controller and Draw alternates between the two pictures; Release frees them. Scroll arrows
 * live only in Windows.FlecheHaut and FlecheBas, so PlaceArrows removes the old pair before adding
 * a new one. Sizes and places are given in units and multiplied by the zoom.
 */
#include "client/windows/window_frame.h"

#include <algorithm>

#include "client/graphics/character_view.h"
#include "client/graphics/pictures.h"
#include "client/graphics/window_surface.h"
#include "client/state/game_state.h"
#include "client/state/key_state.h"
#include "client/windows/window_state.h"

namespace qm {
namespace {

// An empty (all transparent) 8-bit picture with the skin's palette.
SDL_Surface* TransparentPicture(int w, int h) {
  // Filled with index 0 and keyed on 0, so every pixel stays transparent until skin pieces are
  // blitted on it; a failed creation gives null.
  SDL_Surface* s = CreatePaletteSurface(w, h, Game.SystemSurface);
  if (!s) return nullptr;
  SDL_FillRect(s, nullptr, 0);
  SetColourKey0(s);
  return s;
}

// One outline of the cursor, cut from the 32 x 32 skin block at (bx, 0)
// units: edges 2 units thick, corners 2 x 2.
SDL_Surface* CursorOutline(int bx, int w, int h, int z) {
  SDL_Surface* s = TransparentPicture(w, h);
  SDL_Surface* skin = Game.SystemSurface;
  if (!s || !skin) return s;
  // Pieces stepped in screen pixels from 2 but placed at i * Z: those past
  // the border are clipped away, so the loops stop there.
  const int across = std::min(w - 2, (w - 1) / z) - 1;
  const int down = std::min(h - 2, (h - 1) / z) - 1;
  TilePiece(skin, (bx + 2) * z, 0, z, 2 * z, across, true, s, 2 * z, 0);
  TilePiece(skin, (bx + 2) * z, 0, z, 2 * z, across, true, s, 2 * z, h - 2 * z);
  TilePiece(skin, bx * z, 2 * z, 2 * z, z, down, false, s, 0, 2 * z);
  TilePiece(skin, bx * z, 2 * z, 2 * z, z, down, false, s, w - 2 * z, 2 * z);
  // Corners are blitted after the edges, so where they overlap the corners show.
  BlitSkinPiece(skin, bx * z, 0, 2 * z, 2 * z, s, 0, 0);
  BlitSkinPiece(skin, (bx + 30) * z, 0, 2 * z, 2 * z, s, w - 2 * z, 0);
  BlitSkinPiece(skin, bx * z, 28 * z, 2 * z, 2 * z, s, 0, h - 2 * z);
  BlitSkinPiece(skin, (bx + 30) * z, 28 * z, 2 * z, 2 * z, s, w - 2 * z, h - 2 * z);
  return s;
}

// A null picture draws nothing; the position is widened before the camera offsets are added.
void BlitWhole(SDL_Surface* picture, TSprite& s) {
  if (!picture) return;
  const SDL_Rect whole{0, 0, static_cast<Uint16>(picture->w), static_cast<Uint16>(picture->h)};
  BlitFrame(picture, whole, s.Surface, static_cast<long long>(s.X) + Game.DecalageX,
            static_cast<long long>(s.Y) + Game.DecalageY, s.PrevRect);
}

}  // namespace

// A zoom of 0 or below counts as 1, so no window or cursor is scaled to zero size.
int ZoomOf(const GameState& g) { return g.Zoom < 1 ? 1 : g.Zoom; }
int WindowZoom() { return ZoomOf(Game); }

TCurseur::TCurseur(CursorController controller, int width, int z) : TSprite("", 0, 0) {
  const int zoom = WindowZoom();
  // Width is at least one unit; for example, width 45 at zoom 2 gives a 90 x 26 pixel cursor.
  const int w = std::max(1, width) * zoom, h = 13 * zoom;
  W = w;
  H = h;
  SrcRect.w = static_cast<Uint16>(w);
  SrcRect.h = static_cast<Uint16>(h);
  Controleur = std::move(controller);
  ID = kSpriteCursor;
  Z = z;
  // The two outlines come from the skin blocks at 64 and 96 units and are the only pictures Draw
  // uses.
  CadreA = CursorOutline(64, w, h, zoom);
  CadreB = CursorOutline(96, w, h, zoom);
  // This is only a start place; a controller usually moves the cursor each frame.
  X = 3 * zoom;
  Y = 0;
}

void TCurseur::Move() {
  if (Controleur) Controleur(*this);
}

void TCurseur::Draw() {
  // Trace: starting at Compteur 0, A is drawn with counts 1 to 31 and the flip comes at 31; B is
  // then drawn with counts 30 down to 0.
  if (Sens == 1) {
    Compteur += 1;
    BlitWhole(CadreA, *this);
    if (Compteur > 30) Sens = -1;
  } else {
    Compteur -= 1;
    BlitWhole(CadreB, *this);
    if (Compteur == 0) Sens = 1;
  }
}

void TCurseur::Release() {
  if (CadreA) SDL_FreeSurface(CadreA);
  if (CadreB) SDL_FreeSurface(CadreB);
  // Nulled, so a second Release does not free the outlines again.
  CadreA = CadreB = nullptr;
  TSprite::Release();
}

TFleche::TFleche(int x, int y, int z, int kind) : TSprite("", 0, 0) {
  const int zoom = WindowZoom();
  W = 10 * zoom;
  H = 6 * zoom;
  SrcRect.w = static_cast<Uint16>(W);
  SrcRect.h = static_cast<Uint16>(H);
  Image = TransparentPicture(W, H);
  X = x * zoom;
  Y = y * zoom;
  Z = z;
  // The up and down pictures differ only in their skin row, 9 or 17 units, at column 43.
  if (kind == kUp || kind == kDown)
    BlitSkinPiece(Game.SystemSurface, 43 * zoom, (kind == kUp ? 9 : 17) * zoom, W, H, Image, 0, 0);
  Compteur = 0;
}

void TFleche::Draw() {
  if (Compteur > 32) BlitWhole(Image, *this);
  Compteur += 1;
  if (Compteur > 64) Compteur = 0;
}

bool KeyDown(int code) { return KeyHeld(Game, code); }
bool ConfirmDown() { return KeyDown(Game.Settings.KRETURN) || KeyDown(Game.Settings.KSPACE); }
bool EscapeDown() { return KeyDown(Game.Settings.KESCAPE); }

void PlaceWindow(TSprite& window, int x, int y, int width, int height, int order, int z) {
  window.W = width * z;
  window.H = height * z;
  window.SrcRect.w = static_cast<Uint16>(window.W);
  window.SrcRect.h = static_cast<Uint16>(window.H);
  window.X = x * z;
  window.Y = y * z;
  // The order is scaled too, and the closest window orders (435 and 438) are 3 apart; at zoom 1 or
  // more, a cursor at Z + 1 and arrows at Z + 2 stay under the next window.
  window.Z = order * z;
}

void DrawWindowImage(TSprite& window) { BlitWhole(window.Image, window); }

void KillArrows() {
  if (TFleche* up = Windows.FlecheHaut.get()) up->Kill();
  if (TFleche* down = Windows.FlecheBas.get()) down->Kill();
  Windows.FlecheHaut = nullptr;
  Windows.FlecheBas = nullptr;
}

// Removing the old pair first keeps at most one pair on screen.
void PlaceArrows(int x, int upY, int downY, int z, bool above, bool below) {
  KillArrows();
  if (above) Windows.FlecheHaut = AddToEngine(new TFleche(x, upY, z + 2, TFleche::kUp));
  if (below) Windows.FlecheBas = AddToEngine(new TFleche(x, downY, z + 2, TFleche::kDown));
}

bool CloseWindowIf(TSprite& window, bool& openFlag, bool listWindow) {
  // The window stays open only while Escape is up and the flag is set. Clearing the flag here as
  // well lets the controllers see the close on their next call.
  if (!EscapeDown() && openFlag) return false;
  if (listWindow) KillArrows();
  openFlag = false;
  window.Kill();
  return true;
}

}  // namespace qm
