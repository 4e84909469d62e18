/*
 * Shows a fixed map event as a sprite cut from a picture. The constructor either borrows the map's
 * shared tile set or loads and colour-keys its own picture, then scales the source rectangle by
 * the zoom and places itself. Each frame, Move either removes the sprite once it leaves the
 * camera's range, or sets its depth from its layer and places it again. Draw uses the borrowed
 * tile set only while the world still holds that same surface.
 */
#include "client/graphics/fixed_event_sprite.h"

#include <algorithm>

#include "client/graphics/pictures.h"
#include "client/state/game_state.h"
#include "client/world/world_state.h"

namespace qm {
namespace {

// A zoom below 1 counts as 1, so sizes and source offsets never collapse to zero.
int Zoom() { return Game.Zoom < 1 ? 1 : Game.Zoom; }
// Sizes and places from the map files, kept to what a picture can hold.
std::int32_t FrameSize(std::int32_t v) { return std::clamp<std::int32_t>(v, 0, 1024); }
std::int32_t SheetPlace(std::int32_t v) { return std::clamp<std::int32_t>(v, 0, 8192); }

}  // namespace

TFChar::TFChar(const std::string& name, const std::string& chipset, std::int32_t sourceX, std::int32_t sourceY,
               std::int32_t width, std::int32_t height, std::int32_t halfCellX, std::int32_t halfCellY,
               std::int32_t layer, bool transparent)
    : TSprite("", FrameSize(width) * Zoom(), FrameSize(height) * Zoom()) {
  FetchCharacterFile(chipset);
  if (chipset == World.ChipsetName && !transparent && World.ChipsetSurface) {
    ImageCommune = World.ChipsetSurface;
  } else {
    const std::string path = CharacterFilePath(chipset);
    // With no path, Image stays null and Draw skips the sprite.
    if (!path.empty()) Image = LoadImage(path, true);
    SetColourKey0(Image);
  }
  Flags = kSpriteKeyFlags;
  ID = kSpriteFixedEvent;
  SetSource(sourceX, sourceY);
  Source.w = static_cast<Uint16>(W);
  Source.h = static_cast<Uint16>(H);
  Couche = layer;
  PosX = halfCellX;
  PosY = halfCellY;
  Nom = name;
  Place(CurrentCharacterView());
}

void TFChar::SetSource(std::int32_t x, std::int32_t y) {
  const int z = Zoom();
  Source.x = static_cast<Sint16>(z * SheetPlace(x));
  Source.y = static_cast<Sint16>(z * SheetPlace(y));
}

void TFChar::Place(const CharacterView& v) {
  X = PlaceX(v, PosX, 0);
  Y = PlaceY(v, PosY, 0, H);
}

void TFChar::Move() {
  const CharacterView view = CurrentCharacterView();
  if (!InCameraRange(PosX, PosY, view) && !Game.InDialogue) {
    if (TEventCell* cell = World.EventGrid.Find(PosX / 2, PosY / 2); cell && cell->Sprite.get() == this)
      cell->Sprite = nullptr;
    Kill();
    return;
  }
  // Ordered by the place it had before this move.
  switch (Couche) {
    // Layer 1 raises the depth by 60 logical pixels times the zoom and layer 2 lowers it by the
    // same.
    case 1: Z = Y + 60 * view.Zoom; break;
    case 2: Z = Y - 60 * view.Zoom; break;
    default: Z = Y; break;
  }
  Place(view);
}

void TFChar::Draw() {
  // The tile set is shared: drawn only while it is still the map's own.
  SDL_Surface* picture = ImageCommune ? (ImageCommune == World.ChipsetSurface ? ImageCommune : nullptr) : Image;
  if (!picture || Source.w == 0 || Source.h == 0) return;
  const int z = Zoom();
  const long long x = static_cast<long long>(X) - (W - 16 * z) / 2 + Game.DecalageX;
  // With zoom 2 and H = 64: 8 * 2 * (64 / 32) = 32, so the top lands at Y - 32 before the offset.
  const long long y = static_cast<long long>(Y) - H + 8 * z * (H / (16 * z)) + Game.DecalageY;
  BlitFrame(picture, Source, Surface, x, y, PrevRect);
}

}  // namespace qm
