#include "client/graphics/damage_numbers.h"

#include <SDL_ttf.h>

#include "client/graphics/character_view.h"
#include "client/graphics/text.h"
#include "client/state/game_state.h"

namespace qm {
namespace {

int ZoomOf(const GameState& g) { return g.Zoom < 1 ? 1 : g.Zoom; }

// The text's size in the font; 0 x 0 without a font or text.
void MeasureText(TTF_Font* font, const std::string& text, int& w, int& h) {
  w = h = 0;
  if (!font || text.empty() || TTF_SizeText(font, text.c_str(), &w, &h) != 0) w = h = 0;
}

}  // namespace

TDegat::TDegat(const std::string& text, TSprite* owner, SDL_Color colour) : TSprite("", 0, 0) {
  Owner = owner;
  Texte = text;
  int w = 0, h = 0;
  MeasureText(Game.Font, text, w, h);
  LargeurTexte = w;
  HauteurTexte = h;
  W = w;
  H = h;
  SrcRect.w = static_cast<Uint16>(w);
  SrcRect.h = static_cast<Uint16>(h);
  Image = RenderText(Game.Font, text, colour);
  ID = kSpriteNumber;
  Montee = 0;
  Z = 390 * ZoomOf(Game);
  Age = 0;
}

void TDegat::Move() {
  TSprite* owner = Owner.get();
  if (!owner || owner->IsDead) {
    Kill();
    return;
  }
  const int z = ZoomOf(Game);
  Montee = Age * z / 2;
  // Centred on the owner's visible middle: frames wider than a cell stand
  // centred on their cell.
  X = owner->X + owner->W / 2 - (owner->W - 16 * z) / 2 - LargeurTexte / 2;
  Y = owner->Y - owner->H / 2 - Montee;
}

void TDegat::Draw() {
  if (Image) {
    const SDL_Rect whole{0, 0, static_cast<Uint16>(Image->w), static_cast<Uint16>(Image->h)};
    BlitFrame(Image, whole, Surface, static_cast<long long>(X) + Game.DecalageX,
              static_cast<long long>(Y) + Game.DecalageY, PrevRect);
  }
  ++Age;
  if (Age >= kDegatLifetime) {
    Owner = nullptr;
    Kill();
  }
}

}  // namespace qm
