/*
 * A marker that blinks over one character, and the step routine that picks a trade partner with
 * it. The constructor builds a surface that holds only the frame, sets Game.SelectionActive and
 * runs the step once. Move then runs the step each frame while the selection lasts, and Draw
 * handles the blink and the close. CibleEchange finds and follows a target through SelectTarget
 * and sends the trade request on Space. Clearing SelectionActive is the shared signal that makes
 * Draw close the cursor, and Windows.CompteurEchange is the key-repeat counter kept between steps.
 */
#include "client/windows/target_cursor.h"

#include <algorithm>

#include "client/graphics/character_lookup.h"
#include "client/graphics/character_sprites.h"
#include "client/graphics/character_view.h"
#include "client/graphics/pictures.h"
#include "client/graphics/target_selection.h"
#include "client/graphics/window_surface.h"
#include "client/state/game_state.h"
#include "client/windows/message_log.h"
#include "client/windows/window_frame.h"
#include "client/windows/window_services.h"
#include "client/windows/window_state.h"

namespace qm {
namespace {

// Pause of the client when a target cursor closes.
constexpr std::uint32_t kTargetClosePause = 100;

// The window frame without its background: edges 3 units thick.
SDL_Surface* TargetFrame(int w, int h, int z) {
  SDL_Surface* s = CreatePaletteSurface(w, h, Game.SystemSurface);
  if (!s) return nullptr;
  SDL_FillRect(s, nullptr, 0);
  SetColourKey0(s);
  SDL_Surface* skin = Game.SystemSurface;
  // Without a skin the surface stays blank and keyed, so the cursor still works but shows nothing.
  if (!skin) return s;
  // This is the number of one-unit edge pieces. For example, with z 1 and w 24 it is min(21, 23) -
  // 2 = 19.
  const int across = std::min(w - 3, (w - 1) / z) - 2;
  const int down = std::min(h - 3, (h - 1) / z) - 2;
  TilePiece(skin, 35 * z, 0, z, 3 * z, across, true, s, 3 * z, 0);
  // The bottom edge, the right edge and the lower corners sit at fixed offsets (30, 22 and 29
  // units) that suit the 24 by 32 unit frame the constructor asks for. Only the right corners
  // follow w.
  TilePiece(skin, 35 * z, 0, z, 3 * z, across, true, s, 3 * z, 30 * z);
  TilePiece(skin, 32 * z, 3 * z, 3 * z, z, down, false, s, 0, 3 * z);
  TilePiece(skin, 32 * z, 3 * z, 3 * z, z, down, false, s, 22 * z, 3 * z);
  BlitSkinPiece(skin, 32 * z, 0, 3 * z, 3 * z, s, 0, 0);
  BlitSkinPiece(skin, 60 * z, 0, 3 * z, 3 * z, s, w - 3 * z, 0);
  BlitSkinPiece(skin, 32 * z, 28 * z, 3 * z, 3 * z, s, 0, 29 * z);
  BlitSkinPiece(skin, 60 * z, 28 * z, 3 * z, 3 * z, s, w - 3 * z, 29 * z);
  return s;
}

}  // namespace

TSelectMChar::TSelectMChar(TargetStep step, std::uint8_t kind) : TSprite("", 0, 0) {
  const int z = WindowZoom();
  W = 24 * z;
  H = 32 * z;
  SrcRect.w = static_cast<Uint16>(W);
  SrcRect.h = static_cast<Uint16>(H);
  Etape = std::move(step);
  TypeCible = kind;
  Image = TargetFrame(W, H, z);
  Z = kZTargetCursor * z;
  Sens = 1;
  Compteur = 0;
  // This must be set before the step runs, because CibleEchange kills a cursor whose selection is
  // not active.
  Game.SelectionActive = true;
  Cible = nullptr;
  if (Etape) Etape(*this);
}

void TSelectMChar::Move() {
  if (Game.SelectionActive && Etape) Etape(*this);
}

void TSelectMChar::Draw() {
  // Every end pauses once, in the last Draw: Escape, a cleared
  // SelectionActive, or a step routine that has killed the cursor already.
  if (!closed_ && (IsDead || EscapeDown() || !Game.SelectionActive)) {
    closed_ = true;
    Game.SelectionActive = false;
    WindowDelay(kTargetClosePause);
    Kill();
  }
  const int z = WindowZoom();
  const long long x = static_cast<long long>(X) - (W - 16 * z) / 2 + Game.DecalageX;
  // This centres the frame over a 16-unit cell. With z 1 and H 32 the term is 8 * 2 = 16, so y = Y
  // - 16.
  const long long y = static_cast<long long>(Y) - H + 8 * z * (H / (16 * z)) + Game.DecalageY;
  if (Sens == 1) {
    Compteur += 1;
    if (Image) {
      const SDL_Rect whole{0, 0, static_cast<Uint16>(Image->w), static_cast<Uint16>(Image->h)};
      BlitFrame(Image, whole, Surface, x, y, PrevRect);
    }
    if (Compteur > 30) Sens = -1;
  } else {
    Compteur -= 1;
    if (Compteur == 0) Sens = 1;
  }
}

int TargetStepKey(std::int32_t& n) {
  // Until the counter reaches the repeat threshold no arrow counts. Up wins over down, and down
  // over left and right. A move sets n back to 0 so the next one waits a full delay.
  if (n < kRepeatFrames) return 0;
  const ClientSettings& k = Game.Settings;
  int d = 0;
  if (KeyDown(k.KUP)) {
    d = -2;
  } else if (KeyDown(k.KDOWN)) {
    d = 2;
  } else if (KeyDown(k.KLEFT)) {
    d = -1;
  } else if (KeyDown(k.KRIGHT)) {
    d = 1;
  }
  if (d != 0) n = 0;
  return d;
}

void CibleEchange(TSelectMChar& t) {
  std::int32_t& n = Windows.CompteurEchange;
  // The counter is reset so that the next cursor starts from a clean count.
  if (t.IsDead) {
    n = 0;
    return;
  }
  if (!Game.SelectionActive) {
    t.Kill();
    n = -1;
    return;
  }
  // The name saved on a previous Space becomes the starting target of the next cursor, and it is
  // then cleared so it is used only once.
  if (!Game.DernierEchange.empty()) {
    TMChar* p = FindCharByName(SpriteEngine, Game.DernierEchange, kSpriteOtherPlayer);
    if (p && !p->IsDead) t.Cible = p;
    Game.DernierEchange.clear();
  }
  const int d = TargetStepKey(n);
  // Space needs the counter at the threshold, so a Space still held from the opening key does not
  // send at once.
  if (KeyDown(Game.Settings.KSPACE) && n >= kRepeatFrames) {
    if (TMChar* c = t.Cible.get()) {
      const std::string name = c->Nom;
      ShowServerMessage("Demande \xE0 " + name + " d'\xE9" "changer des objets...");
      WindowSend("10:" + Game.MsgPrefix + name);
      Game.DernierEchange = name;
      Game.SelectionActive = false;
    }
    n = -1;
  }
  if (SpriteEngine) {
    TSprite* next = SelectTarget(t.Cible.get(), t.TypeCible, d, false, false, SpriteEngine->Sprites,
                                 CurrentTargetScene(false));
    // A chosen sprite that is not a TMChar reads as no target.
    t.Cible = dynamic_cast<TMChar*>(next);
  } else {
    t.Cible = nullptr;
  }
  if (TMChar* c = t.Cible.get()) {
    const int z = WindowZoom();
    // This centres the 24 by 32 unit frame on the target's sprite.
    t.X = c->X + (c->W - 24 * z) / 2;
    t.Y = c->Y + (c->H - 32 * z) / 2;
    // A target gone or turned ghost is dropped: the marker stays here and
    // the next step looks for the nearest player again.
    if (c->IsDead || c->Fantome) t.Cible = nullptr;
  } else {
    ShowServerMessage("Pas de joueur disponible pour \xE9" "changer des objets");
    // Clearing the flag makes the next Draw close the cursor with its pause.
    Game.SelectionActive = false;
  }
  CountUp(n, kRepeatFrames);
}

}  // namespace qm
