// A map event drawn as a fixed picture: a piece of the map's tile set or of
// its own picture, standing on the map.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "client/graphics/character_view.h"
#include "client/sprites/sprite_engine.h"

namespace qm {

class TFChar : public TSprite {
 public:
  // Source and size in logical pixels, position in half-cells. Cut from the
  // map's tile set when the picture is that tile set and it is not
  // transparent; else the sprite loads and owns its picture (transparency is
  // applied by the caller).
  TFChar(const std::string& name, const std::string& chipset, std::int32_t sourceX, std::int32_t sourceY,
         std::int32_t width, std::int32_t height, std::int32_t halfCellX, std::int32_t halfCellY,
         std::int32_t layer, bool transparent);

  // The source position, logical pixels: animation in place.
  void SetSource(std::int32_t x, std::int32_t y);
  void Draw() override;
  // Out of the camera's range (outside a dialogue): unlinks its event cell
  // and dies; else orders by layer and places itself.
  void Move() override;
  void Place(const CharacterView& v);

  SDL_Rect Source{};
  std::string Nom;
  std::int32_t PosX = 0, PosY = 0;
  std::int32_t Couche = 0;  // 0 to 2
  // The map's tile set when cut from it (not owned), else null.
  SDL_Surface* ImageCommune = nullptr;

 protected:
  ~TFChar() override = default;
};

}  // namespace qm
