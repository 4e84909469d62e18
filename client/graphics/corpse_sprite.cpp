/*
 * Builds a fading corpse sprite from a dying character's values. The constructor fetches and loads
 * the sheet, cuts its frames at the zoomed sheet position and takes the first placement. Each Move
 * checks range, fades and re-places from a fresh view, and Draw blits one walking frame centred on
 * its cell.
 */
#include "client/graphics/corpse_sprite.h"

#include <algorithm>

#include "client/graphics/pictures.h"
#include "client/state/game_state.h"

namespace qm {
namespace {

int Zoom() { return Game.Zoom < 1 ? 1 : Game.Zoom; }
// Kept to what a picture can hold (screen pixels for sizes).
std::int32_t FrameSize(std::int32_t v) { return std::clamp<std::int32_t>(v, 0, 8192); }
// Clamped before the zoom multiply in FillFrames.
std::int32_t SheetPlace(std::int32_t v) { return std::clamp<std::int32_t>(v, 0, 8192); }

}  // namespace

TMDead::TMDead(const std::string& name, const std::string& chipset, std::int32_t sheetX, std::int32_t sheetY,
               std::int32_t frameWidth, std::int32_t frameHeight, std::int32_t halfCellX, std::int32_t halfCellY,
               std::int32_t pasX, std::int32_t pasY, std::int32_t direction)
    : TSprite("", FrameSize(frameWidth), FrameSize(frameHeight)) {
  FetchCharacterFile(chipset);
  Nom = name;
  ID = kSpriteEffect;
  const std::string path = CharacterFilePath(chipset);
  if (!path.empty()) Image = LoadImage(path, true);
  SetColourKey0(Image);
  Flags = kSpriteKeyFlags;
  const CharacterView view = CurrentCharacterView();
  // The sheet position is in logical pixels and is zoomed here. W and H are already screen pixels.
  FillFrames(Images, view.Zoom * SheetPlace(sheetX), view.Zoom * SheetPlace(sheetY), W, H);
  Alpha = 240;
  X = FirstPlaceX(view, halfCellX);
  Y = FirstPlaceY(view, halfCellY);
  PosX = halfCellX;
  PosY = halfCellY;
  Direction = direction;
  // The step offset is kept within one half-cell (8 logical pixels) either way.
  PasX = std::clamp<std::int32_t>(pasX, -8, 8);
  PasY = std::clamp<std::int32_t>(pasY, -8, 8);
}

void TMDead::Place(const CharacterView& v) {
  X = PlaceX(v, PosX, PasX);
  Y = PlaceY(v, PosY, PasY, H);
}

void TMDead::Move() {
  const CharacterView view = CurrentCharacterView();
  if (!InCameraRange(PosX, PosY, view)) {
    Kill();
    return;
  }
  // Alpha starts at 240 and loses 2 per Move, so it reaches 2 after 119 Moves and the next one
  // kills it.
  if (Alpha < 3) {
    Kill();
  } else {
    Alpha -= 2;
    if (Image) SDL_SetAlpha(Image, SDL_SRCALPHA, static_cast<Uint8>(Alpha));
  }
  Place(view);
  // Z follows Y so the corpse is layered among characters by its height on screen.
  Z = Y;
}

void TMDead::Draw() {
  if (Alpha <= 2) return;
  // Only the walking frames; AnimPhase stays 0.
  const SDL_Rect* frame = FrameAt(Images, 0, Direction, AnimPhase);
  if (!frame) return;
  const int z = Zoom();
  // Centres a frame wider than a cell on its 16 * zoom cell. Example: W = 48 at zoom 2 shifts it
  // left by (48 - 32) / 2 = 8.
  const long long x = static_cast<long long>(X) - (W - 16 * z) / 2 + Game.DecalageX;
  // Example: H = 64 at zoom 2 gives -64 + 16 * 2 = -32, so the frame's foot stands half its height
  // above Y.
  const long long y = static_cast<long long>(Y) - H + 8 * z * (H / (16 * z)) + Game.DecalageY;
  BlitFrame(Image, *frame, Surface, x, y, PrevRect);
}

}  // namespace qm
