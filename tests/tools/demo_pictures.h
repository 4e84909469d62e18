// The pictures of the demo world: one shared palette, the tile set, the
// character and monster sheets, the map objects, the spell sparkles, the
// window skin in calm colours and the loading pictures. Everything is drawn
// here from a few shapes, so the demo needs no outside artwork and a test can
// compute the colour any pixel must have.
#pragma once

#include <cstdint>
#include <string>

#include "tests/tools/picture_fixtures.h"

namespace qm::test::demo {

// Palette indices of the demo pictures (0 is the transparent colour key).
enum Ink : std::uint8_t {
  kClear = 0,
  kOutline = 1,
  kWhite = 2,
  kGrass = 3,
  kGrassLight = 4,
  kGrassDark = 5,
  kFlowerRed = 6,
  kFlowerYellow = 7,
  kPath = 8,
  kPathDark = 9,
  kSand = 10,
  kWater = 11,
  kWaterLight = 12,
  kStone = 13,
  kStoneDark = 14,
  kWood = 15,
  kWoodDark = 16,
  kLeaves = 17,
  kLeavesDark = 18,
  kTrunk = 19,
  kForest = 20,
  kForestDark = 21,
  kCave = 22,
  kCaveDark = 23,
  kRock = 24,
  kSkin = 25,
  kHairBrown = 26,
  kTunicBlue = 27,
  kLegs = 28,
  kDressRed = 29,
  kHairBlond = 30,
  kWolf = 31,
  kWolfDark = 32,
  kSpider = 33,
  kSpiderLight = 34,
  kBat = 35,
  kEye = 36,
  kPortal = 37,
  kPortalLight = 38,
  kSignWood = 39,
  kTunicGreen = 40,
  kSteel = 41,
  kGold = 42,
  kCrystal = 43,
  kCrystalLight = 44,
  kHeal = 45,
  kMana = 46,
  kInkCount = 64
};

// The demo palette (kInkCount entries).
std::vector<Rgb> Palette();
Rgb Colour(std::uint8_t ink);

// The tile set "Chipset\quellmark.png": 8 columns by 4 rows of 16 x 16.
inline constexpr int kTileColumns = 8;
inline constexpr int kTileRows = 4;
IndexedPicture TileSet();
// Which tiles stop a walker: plane 0 rates the ground tiles, plane 1 the
// tiles laid over them (column and row from 1).
bool GroundTilePassable(int column, int row);
bool UpperTilePassable(int column, int row);

// Character sheets: 6 columns (3 walk frames, 3 action frames) by 4 rows
// (facing up, right, down, left) of 24 x 32.
enum class Figure { Hero, Mireille, Villager, Guard, Wolf, Spider, Bat };
IndexedPicture CharacterSheet(Figure figure);
// The ink at the middle of the hero's tunic in every frame, for tests that
// look for the player on screen, and that point within a 24 x 32 frame.
inline constexpr std::uint8_t kHeroMark = kTunicBlue;
inline constexpr int kHeroMarkX = 12, kHeroMarkY = 19;

// "Chipset\objets.png": 16 x 16 pictures side by side: a sign, a portal (two
// frames), a chest, a well.
IndexedPicture Objects();
// "heal.png" and "mana.png": four 48 x 56 sparkle frames side by side.
IndexedPicture Sparkles(bool mana);
// The window skin "System.png" with the regions of the test skin, recoloured.
IndexedPicture WindowSkin();
// "fioles.png": the test sheet's regions with a glass neck, red health, blue
// mana and dark empty bodies; each frame i of a body has its own shade.
IndexedPicture FlaskSheet();
Rgb FlaskColour(bool mana, bool full, int frame);
// "xp.png": the experience bar's frame in the window colours.
IndexedPicture ExperienceFrame();
// A 320 x 240 loading picture: sky, hills and a path; `dusk` gives evening colours.
RgbPicture LoadingPicture(bool dusk);

}  // namespace qm::test::demo
