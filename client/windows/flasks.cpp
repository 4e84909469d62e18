/*
 * Draws the health and mana flasks as sprites. The constructor loads the flask sheet and makes a
 * picture three frames wide. Refresh paints each frame as neck, empty part and full part, at the
 * level FlaskLevel gives from the subclass's Value and Maximum, and Draw cycles through the
 * frames. Refresh must be called again whenever the value changes, and Release frees the sheet.
 */
#include "client/windows/flasks.h"

#include <algorithm>

#include "client/graphics/character_view.h"
#include "client/graphics/pictures.h"
#include "client/state/derived_stats.h"
#include "client/state/game_state.h"
#include "client/windows/window_frame.h"

namespace qm {
namespace {

constexpr int kFlaskW = 16, kFlaskH = 72;  // one frame, units
constexpr int kNeckH = 21;                 // the neck above the body
constexpr int kFlaskY = 153;
constexpr int kFlaskZ = 400;
constexpr int kManaX = 304;
constexpr const char* kFlaskItem = "Client\\fioles.png";
constexpr const char* kFlaskFile = "fioles.png";

// Negative sizes become 0, so Blit skips a part whose computed height is zero or less.
SDL_Rect Rect(int x, int y, int w, int h) {
  return SDL_Rect{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(std::max(w, 0)),
                  static_cast<Uint16>(std::max(h, 0))};
}

void Blit(SDL_Surface* from, SDL_Rect source, SDL_Surface* to, int x, int y) {
  if (source.w == 0 || source.h == 0) return;  // SDL would take an empty rectangle for nothing anyway
  SDL_Rect place = Rect(x, y, 0, 0);
  SDL_BlitSurface(from, &source, to, &place);
}

}  // namespace

// Example: value 30 of maximum 100 gives 30 * 48 / 100 = 14.4, so level 14. A value above the
// maximum stays at 48 and a negative one at 0.
int FlaskLevel(std::int64_t value, std::int64_t maximum) {
  if (maximum <= 0) return 0;
  return static_cast<int>(std::clamp<std::int64_t>(RoundedDiv(value * kFlaskLevels, maximum), 0, kFlaskLevels));
}

TFiole::TFiole(int column, int x) : TSprite("", kFlaskW * ZoomOf(Game), kFlaskH * ZoomOf(Game)), column_(column) {
  const int z = ZoomOf(Game);
  FetchCharacterFile(kFlaskItem);
  // When the sheet fails to load, Fioles stays null, Image is a blank palette surface and Refresh
  // leaves it empty.
  Fioles = LoadImage(Game.AppDir + kFlaskFile, false);
  SetColourKey0(Fioles);
  // Three frames side by side, in the sheet's own format.
  Image = Fioles ? CreateSurfaceLike(Fioles, 3 * W, H) : CreatePaletteSurface(3 * W, H, nullptr);
  SetColourKey0(Image);
  Flags = kSpriteKeyFlags;
  ID = kSpritePlain;
  for (int i = 0; i < 3; ++i) Cadres[static_cast<std::size_t>(i)] = Rect(W * i, 0, W, H);
  X = x * z;
  Y = kFlaskY * z;
  Z = kFlaskZ * z;
}

void TFiole::Refresh() {
  if (!Image) return;
  SDL_FillRect(Image, nullptr, 0);
  if (!Fioles) return;
  const int z = ZoomOf(Game);
  const int level = FlaskLevel(Value(), Maximum());
  const int full = column_ * z, empty = (column_ + kFlaskW) * z;
  for (int i = 0; i < 3; ++i) {
    const int x = kFlaskW * z * i, frameY = kFlaskH * z * i;
    Blit(Fioles, Rect(full, 0, kFlaskW * z, kNeckH * z), Image, x, 0);
    // The empty part is 48 - level units tall, taken from the empty column. At level 14 it covers
    // units 21 to 55, and the full part then runs 16 units from 55, ending at 71 of the 72.
    Blit(Fioles, Rect(empty, kNeckH * z + frameY, kFlaskW * z, (kFlaskLevels - level) * z), Image, x, kNeckH * z);
    // The full part keeps a base of 2 units even when empty.
    const int top = (kNeckH + kFlaskLevels - level) * z;
    Blit(Fioles, Rect(full, top + frameY, kFlaskW * z, (level + 2) * z), Image, x, top);
  }
}

void TFiole::Draw() {
  // The counter is pre-incremented, so the phase moves after the 33rd draw and cycles 0, 1, 2.
  if (++CompteurFiole > kFlaskFrameDraws) {
    CompteurFiole = 0;
    AnimPhase = (AnimPhase + 1) % 3;
  }
  if (!Image) return;
  const SDL_Rect& frame = Cadres[static_cast<std::size_t>(std::clamp(AnimPhase, 0, 2))];
  BlitFrame(Image, frame, Surface, static_cast<long long>(X) + Game.DecalageX, static_cast<long long>(Y) + Game.DecalageY,
            PrevRect);
}

void TFiole::Release() {
  if (Fioles) SDL_FreeSurface(Fioles);
  Fioles = nullptr;
  TSprite::Release();
}

// Refresh runs here rather than in TFiole's constructor, because Value and Maximum dispatch to the
// subclass only once it is constructed.
TFioleVie::TFioleVie() : TFiole(0, 0) { Refresh(); }
std::int64_t TFioleVie::Value() const { return Game.Joueur.Vie; }
std::int64_t TFioleVie::Maximum() const { return Game.Joueur.VieMax; }

TFioleMana::TFioleMana() : TFiole(2 * kFlaskW, kManaX) { Refresh(); }
std::int64_t TFioleMana::Value() const { return Game.Joueur.CurrentMag; }
std::int64_t TFioleMana::Maximum() const { return Game.Joueur.MagMax; }

}  // namespace qm
