/*
 * Plays a spell or item effect as a strip of equal frames. The constructor sizes, loads and first
 * places the sprite, and Draw does everything afterwards. Draw first decides whether the animation
 * is over, then places it with its owner, on its half-cell, or where it last was, and then sets
 * its layer. Last, it picks the frame from the draw count and blits.
 */
#include "client/graphics/effects.h"

#include <algorithm>

#include "client/graphics/pictures.h"
#include "client/state/game_state.h"

namespace qm {
namespace {

constexpr long long kPlaceLimit = 1LL << 28;

int ClampPlace(long long v) { return static_cast<int>(std::clamp(v, -kPlaceLimit, kPlaceLimit)); }

int ZoomOf(const GameState& g) { return g.Zoom < 1 ? 1 : g.Zoom; }

}  // namespace

int AnimationPlaceX(const CharacterView& v, std::int32_t posX, std::int32_t dx) {
  // Combines the half-cell, full-pixel scroll and step offset with the logical offset before
  // zooming. Example: posX = CaseX, dx = 4, Zoom 2, with no shift or scroll, gives 2 * (160 + 4) =
  // 328.
  const long long cells = static_cast<long long>(posX) + 20 + v.CentreX - v.CaseX;
  return ClampPlace(v.Zoom * (cells * 8 - v.DecalagePasX - v.ScrollX + dx));
}

int AnimationPlaceY(const CharacterView& v, std::int32_t posY, std::int32_t dy) {
  const long long cells = static_cast<long long>(posY) + 14 + v.CentreY - v.CaseY;
  return ClampPlace(v.Zoom * (cells * 8 - v.DecalagePasY - v.ScrollY + dy));
}

TAnimation::TAnimation(TSprite* owner, const std::string& file, std::int32_t x, std::int32_t y, std::int32_t dx,
                       std::int32_t dy, std::int32_t frameWidth, std::int32_t frameHeight, std::int32_t layer,
                       std::int32_t duration, std::int32_t alpha)
    : TSprite("", 0, 0) {
  const int z = ZoomOf(Game);
  // Sizes from the spell table: kept within what a surface can address.
  const std::int32_t fw = std::clamp<std::int32_t>(frameWidth, 0, 4096);
  const std::int32_t fh = std::clamp<std::int32_t>(frameHeight, 0, 4096);
  FetchCharacterFile(file);
  W = fw * z;
  H = fh * z;
  SrcRect.w = static_cast<Uint16>(W);
  SrcRect.h = static_cast<Uint16>(H);

  const std::string path = CharacterFilePath(file);
  Image = path.empty() ? nullptr : LoadImage(path, true);
  if (Image) {
    // At 255 or more the picture keeps the alpha it was loaded with.
    if (alpha < 255) SDL_SetAlpha(Image, SDL_SRCALPHA, static_cast<Uint8>(alpha & 0xFF));
    SetColourKey0(Image);
    Flags = kSpriteKeyFlags;
  }
  ID = kSpriteEffect;

  Source = SDL_Rect{0, 0, static_cast<Uint16>(W), static_cast<Uint16>(H)};
  PosX = x;
  PosY = y;
  Couche = layer;
  DX = dx;
  DY = dy;
  const CharacterView v = CurrentCharacterView();
  X = AnimationPlaceX(v, PosX, DX);
  Y = AnimationPlaceY(v, PosY, DY);

  // Only 0 selects the default length.
  Duree = duration == 0 ? kAnimationDefaultDuree : duration;
  Owner = owner;
  // Recorded once, so Draw can tell an animation whose owner has died, which stays put, from one
  // that never had an owner, which follows the map.
  owned_ = owner != nullptr;
  Compteur = 0;
}

void TAnimation::Draw() {
  // Without a picture or with an empty frame there is nothing to play.
  if (Compteur >= Duree || !Image || W <= 0 || H <= 0) {
    Kill();
    return;
  }
  const int z = ZoomOf(Game);
  if (TSprite* owner = Owner.get(); owner && !owner->IsDead) {
    // The offset is in logical pixels and is zoomed here, added to the owner's screen place.
    X = ClampPlace(static_cast<long long>(owner->X) + static_cast<long long>(DX) * z);
    Y = ClampPlace(static_cast<long long>(owner->Y) + static_cast<long long>(DY) * z);
  } else if (!owned_) {
    const CharacterView v = CurrentCharacterView();
    X = AnimationPlaceX(v, PosX, DX);
    Y = AnimationPlaceY(v, PosY, DY);
  }
  // Any other layer leaves Z unchanged.
  if (Couche == 0)
    Z = 255 * z;
  else if (Couche == 1)
    Z = Y;

  // The picture's frames spread evenly over the duration.
  const long long frames = Image->w / W;
  // Example: a 480-wide picture with W = 96 has 5 frames. With Duree 42, draw 20 uses frame 20 * 5
  // / 42 = 2, at x 192. The last draw, 41, uses frame 4, so the index never passes the last frame.
  const long long sourceX = W * (static_cast<long long>(Compteur) * frames / Duree);
  if (sourceX > 32767) {  // beyond what a blit rectangle can address
    Kill();
    return;
  }
  Source.x = static_cast<Sint16>(sourceX);
  const long long x = static_cast<long long>(X) - (W - 16 * z) / 2 + Game.DecalageX;
  const long long y = static_cast<long long>(Y) - H + 8 * z * (H / (16 * z)) + Game.DecalageY;
  BlitFrame(Image, Source, Surface, x, y, PrevRect);
  // Counted after the blit, so Duree blits are shown and the next Draw kills the sprite.
  ++Compteur;
}

}  // namespace qm
