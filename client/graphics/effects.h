// An effect animation (spells, healing, item use): the frames of a picture
// played once, spread evenly over its duration, over a sprite or on a
// half-cell of the map.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "client/graphics/character_view.h"
#include "client/sprites/sprite_engine.h"

namespace qm {

// Draws an animation lasts when its duration is given as 0.
inline constexpr std::int32_t kAnimationDefaultDuree = 42;

class TAnimation : public TSprite {
 public:
  // `file` is a server item (fetched before use); positions in half-cells
  // (used when there is no owner), offsets and frame size in logical pixels;
  // layer 0 over every character, 1 among them by its Y; duration in draws
  // (0: the default); alpha 0 to 255 (its low byte counts). The caller adds
  // the sprite to the engine.
  TAnimation(TSprite* owner, const std::string& file, std::int32_t x, std::int32_t y, std::int32_t dx,
             std::int32_t dy, std::int32_t frameWidth, std::int32_t frameHeight, std::int32_t layer,
             std::int32_t duration, std::int32_t alpha);

  // All the work: place, layer, frame, blit. Dies once its duration is over,
  // and at once without a picture or with an empty frame.
  void Draw() override;

  SDL_Rect Source{};
  std::int32_t Compteur = 0;
  std::int32_t Duree = kAnimationDefaultDuree;
  SpriteRef<TSprite> Owner;
  std::int32_t PosX = 0, PosY = 0;
  std::int32_t Couche = 0;
  std::int32_t DX = 0, DY = 0;

 protected:
  ~TAnimation() override = default;

 private:
  // Created with an owner: once it is gone the animation stays where it was.
  bool owned_ = false;
};

// The place of an animation without owner on half-cell (posX, posY) with its
// offset, in screen pixels.
int AnimationPlaceX(const CharacterView& v, std::int32_t posX, std::int32_t dx);
int AnimationPlaceY(const CharacterView& v, std::int32_t posY, std::int32_t dy);

}  // namespace qm
