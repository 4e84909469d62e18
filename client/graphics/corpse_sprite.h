// A monster's corpse: its last frame, fading out over about 120 frames.
#pragma once

#include <cstdint>
#include <string>

#include "client/graphics/character_view.h"
#include "client/sprites/sprite_engine.h"

namespace qm {

class TMDead : public TSprite {
 public:
  // The dying character's values: sheet position in logical pixels, frame
  // size in screen pixels, half-cell and step offset, direction.
  TMDead(const std::string& name, const std::string& chipset, std::int32_t sheetX, std::int32_t sheetY,
         std::int32_t frameWidth, std::int32_t frameHeight, std::int32_t halfCellX, std::int32_t halfCellY,
         std::int32_t pasX, std::int32_t pasY, std::int32_t direction);

  void Draw() override;
  // Fades by 2 a frame and dies below 3, or at once out of range.
  void Move() override;
  void Place(const CharacterView& v);

  std::int32_t Direction = 0;
  std::int32_t Alpha = 240;
  FrameTable Images{};
  std::string Nom;
  std::int32_t PosX = 0, PosY = 0, PasX = 0, PasY = 0;

 protected:
  ~TMDead() override = default;
};

}  // namespace qm
