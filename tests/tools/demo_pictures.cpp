/*
 * Draws the demo's pictures in code: palette-indexed tiles, character sheets, objects and
 * sparkles, plus an RGB loading picture. Most builders create a fresh IndexedPicture on the shared
 * kColours palette and paint it with small helpers that clip each single-pixel write to the
 * picture's bounds. Tiles are 16×16 cells placed by 1-based column and row. Character sheets hold
 * 24×32 frames, one row per facing and six columns of walk and action frames. Outline runs after a
 * shape is drawn to rim it. WindowSkin, FlaskSheet and ExperienceFrame instead take an existing
 * indexed picture and only recolour palette entries. A position hash supplies all speckle, so
 * every run draws the same pixels.
 */
#include "tests/tools/demo_pictures.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <cstdlib>

namespace qm::test::demo {
namespace {

// One RGB value per ink index. Palette copies these into a kInkCount-long palette, and Colour
// returns a value-initialised Rgb for any index past the table.
constexpr Rgb kColours[] = {
    {0, 0, 0},        {24, 22, 30},     {240, 240, 236},  {78, 150, 62},   {102, 174, 76},  {60, 124, 50},
    {214, 64, 72},    {238, 208, 70},   {180, 146, 96},   {152, 118, 74},  {224, 204, 146}, {52, 102, 186},
    {98, 146, 220},   {132, 132, 142},  {92, 92, 104},    {146, 98, 54},   {106, 68, 38},   {42, 112, 48},
    {28, 82, 36},     {98, 66, 38},     {50, 98, 56},     {38, 78, 44},    {96, 86, 78},    {74, 66, 60},
    {118, 112, 108},  {242, 202, 164},  {112, 72, 42},    {52, 84, 204},   {64, 54, 44},    {186, 52, 84},
    {232, 202, 96},   {140, 140, 150},  {86, 86, 98},     {62, 42, 72},    {126, 86, 148},  {72, 52, 64},
    {250, 232, 64},   {150, 78, 218},   {214, 164, 255},  {172, 124, 64},  {62, 142, 74},   {206, 208, 218},
    {224, 182, 62},   {96, 200, 220},   {190, 244, 250},  {120, 250, 120}, {110, 150, 255},
};

// A repeatable speckle value 0..255 for a pixel of a tile.
int Noise(int x, int y) {
  // Hashes the position by multiplying, folding the high bits down, multiplying again and keeping
  // the low byte, so a pixel always gets the same 0..255 value. Unsigned arithmetic wraps, so
  // negative coordinates stay defined.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<int>((h ^ (h >> 16)) & 0xFF);
}

void Put(IndexedPicture& p, int x, int y, std::uint8_t ink) {
  // Only the picture's bounds are checked. A shape that overruns its frame but stays inside the
  // picture lands in the neighbouring frame.
  if (x >= 0 && y >= 0 && x < p.w && y < p.h) p.At(x, y) = ink;
}

// The r/2 slack rounds the disc out: for r = 2 the test is x² + y² ≤ 5, which keeps (±1, ±2) and
// (±2, ±1) but drops the corners (±2, ±2).
void Disc(IndexedPicture& p, int cx, int cy, int r, std::uint8_t ink) {
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x)
      if (x * x + y * y <= r * r + r / 2) Put(p, cx + x, cy + y, ink);
}

void Line(IndexedPicture& p, int x0, int y0, int x1, int y1, std::uint8_t ink) {
  // Steps along the longer axis with integer interpolation; for (0,0) to (4,2), steps is 4 and y
  // runs 0, 0, 1, 1, 2. Equal ends give 0 steps, and the guard avoids dividing by zero.
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    const int x = steps ? x0 + (x1 - x0) * i / steps : x0;
    const int y = steps ? y0 + (y1 - y0) * i / steps : y0;
    Put(p, x, y, ink);
  }
}

// A one-pixel dark rim around the drawn parts of a frame.
void Outline(IndexedPicture& p, int ox, int oy, int w, int h) {
  // Neighbours are read from a copy taken before this pass, so rim pixels set here never spawn
  // further rims. A clear pixel turns kOutline only when a 4-neighbour inside the same frame holds
  // some other ink.
  std::vector<std::uint8_t> copy = p.pixels;
  auto at = [&](int x, int y) { return copy[static_cast<std::size_t>(y) * p.w + x]; };
  for (int y = oy; y < oy + h; ++y)
    for (int x = ox; x < ox + w; ++x) {
      if (at(x, y) != kClear) continue;
      const bool edge = (x > ox && at(x - 1, y) != kClear && at(x - 1, y) != kOutline) ||
                        (x + 1 < ox + w && at(x + 1, y) != kClear && at(x + 1, y) != kOutline) ||
                        (y > oy && at(x, y - 1) != kClear && at(x, y - 1) != kOutline) ||
                        (y + 1 < oy + h && at(x, y + 1) != kClear && at(x, y + 1) != kOutline);
      if (edge) p.At(x, y) = kOutline;
    }
}

// Swaps each row's pixels around the frame's centre column; with the even width 24, every column
// has a partner.
void MirrorFrame(IndexedPicture& p, int ox, int oy, int w, int h) {
  for (int y = oy; y < oy + h; ++y)
    for (int x = 0; x < w / 2; ++x) std::swap(p.At(ox + x, y), p.At(ox + w - 1 - x, y));
}

void Speckle(IndexedPicture& p, int ox, int oy, std::uint8_t base, std::uint8_t light, std::uint8_t dark) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int n = Noise(ox + x, oy + y);
      // 22 of the 256 noise values pick the light ink and 19 (237 to 255) pick the dark one, so
      // about 9% and 7% of the tile become specks.
      p.At(ox + x, oy + y) = n < 22 ? light : (n > 236 ? dark : base);
    }
}

void Ground(IndexedPicture& p, int column, int row) {
  // column and row are 1-based: tile (1,1) starts at pixel (0,0), and tile (3,2) at (32,16).
  const int ox = 16 * (column - 1), oy = 16 * (row - 1);
  // The case key is row × 10 + column, so row 2, column 3 is case 23; columns without a case are
  // left undrawn.
  switch (row * 10 + column) {
    case 11: Speckle(p, ox, oy, kGrass, kGrassLight, kGrassDark); break;
    case 12:
      Speckle(p, ox, oy, kGrass, kGrassLight, kGrassDark);
      // Four 2×2 blossoms, each with one dark pixel just below it.
      for (auto [x, y, ink] : {std::tuple{3, 3, kFlowerRed}, {10, 5, kFlowerYellow}, {6, 11, kFlowerYellow},
                               {12, 12, kFlowerRed}}) {
        p.Fill(ox + x, oy + y, 2, 2, static_cast<std::uint8_t>(ink));
        Put(p, ox + x, oy + y + 2, kGrassDark);
      }
      break;
    case 13: Speckle(p, ox, oy, kPath, kSand, kPathDark); break;
    case 14: Speckle(p, ox, oy, kSand, kWhite, kPath); break;
    case 15:
      p.Fill(ox, oy, 16, 16, kWater);
      // Ripples on rows 3, 9 and 14 light the pixels where (x + y) mod 8 is below 3; on row 3 that
      // is x = 5, 6, 7, 13, 14 and 15.
      for (int y : {3, 9, 14})
        for (int x = 0; x < 16; ++x)
          if ((x + y) % 8 < 3) Put(p, ox + x, oy + y, kWaterLight);
      break;
    case 16: Speckle(p, ox, oy, kForest, kGrassDark, kForestDark); break;
    case 17: Speckle(p, ox, oy, kCave, kRock, kCaveDark); break;
    case 18:
      p.Fill(ox, oy, 16, 16, kWood);
      for (int y = 0; y < 16; y += 4) p.Fill(ox, oy + y, 16, 1, kWoodDark);
      break;
    case 21:
      p.Fill(ox, oy, 16, 16, kStone);
      for (int y = 0; y < 16; y += 5) p.Fill(ox, oy + y, 16, 1, kStoneDark);
      // The joint column alternates by course: rows 0–4 and 10–14 put it at x = 11, rows 5–9 and
      // 15 at x = 4.
      for (int y = 0; y < 16; ++y) Put(p, ox + ((y / 5) % 2 ? 4 : 11), oy + y, kStoneDark);
      break;
    case 22:
      Speckle(p, ox, oy, kRock, kStone, kCaveDark);
      Line(p, ox + 2, oy + 3, ox + 7, oy + 9, kCaveDark);
      Line(p, ox + 11, oy + 1, ox + 13, oy + 12, kCaveDark);
      break;
    case 23: Speckle(p, ox, oy, kForestDark, kForest, kLeavesDark); break;
    default: break;
  }
}

void Upper(IndexedPicture& p, int column, int row) {
  const int ox = 16 * (column - 1), oy = 16 * (row - 1);
  // Upper tiles pick their shape by column alone; TileSet calls this only for row 3.
  switch (column) {
    case 1:  // tree
      p.Fill(ox + 7, oy + 11, 3, 5, kTrunk);
      Disc(p, ox + 8, oy + 6, 6, kLeavesDark);
      Disc(p, ox + 7, oy + 5, 4, kLeaves);
      Put(p, ox + 6, oy + 3, kGrassLight);
      break;
    case 2:  // rock
      Disc(p, ox + 8, oy + 9, 5, kRock);
      Disc(p, ox + 7, oy + 8, 2, kStone);
      break;
    case 3:  // bush
      Disc(p, ox + 8, oy + 10, 5, kLeaves);
      Put(p, ox + 6, oy + 8, kFlowerRed);
      Put(p, ox + 10, oy + 11, kFlowerRed);
      break;
    case 4:  // fence
      p.Fill(ox, oy + 6, 16, 2, kWood);
      p.Fill(ox, oy + 11, 16, 2, kWood);
      p.Fill(ox + 2, oy + 3, 2, 13, kWoodDark);
      p.Fill(ox + 12, oy + 3, 2, 13, kWoodDark);
      break;
    case 5:  // tall flowers
      for (int x : {3, 8, 12}) {
        p.Fill(ox + x, oy + 8, 1, 7, kGrassDark);
        p.Fill(ox + x - 1, oy + 6, 3, 2, x == 8 ? kFlowerYellow : kFlowerRed);
      }
      break;
    case 6:  // crystal
      for (int y = 0; y < 12; ++y) {
        const int half = y < 6 ? y / 2 : (11 - y) / 2;
        p.Fill(ox + 8 - half, oy + 3 + y, 2 * half + 1, 1, y < 4 ? kCrystalLight : kCrystal);
      }
      break;
    case 7:  // stump
      p.Fill(ox + 4, oy + 8, 8, 7, kTrunk);
      p.Fill(ox + 4, oy + 8, 8, 2, kWood);
      break;
    case 8:  // mushroom
      p.Fill(ox + 7, oy + 10, 2, 5, kWhite);
      Disc(p, ox + 8, oy + 9, 3, kFlowerRed);
      Put(p, ox + 7, oy + 8, kWhite);
      break;
    default: break;
  }
  // Rimmed once, after the whole tile is drawn, reading only inside this 16×16 cell.
  Outline(p, ox, oy, 16, 16);
}

// Inks and options for the human figures. Dress adds a skirt and long side hair, and Sword draws
// the action-frame bar in kSteel instead of kSkin.
struct HumanStyle {
  std::uint8_t Hair, Tunic, Legs;
  bool Dress;
  bool Sword;
};

void Human(IndexedPicture& p, int ox, int oy, int dir, int column, const HumanStyle& s) {
  // Columns 0–2 are walk frames and 3–5 action frames, and phase is the place within the group, so
  // column 4 is action phase 1. Facings 1 and 3 use the side layout.
  const bool action = column >= 3;
  const int phase = column % 3;
  const int side = dir == 1 || dir == 3;
  // Legs: the walk frames lift one leg, then the other.
  const int liftL = (!action && phase == 0) ? 2 : 0, liftR = (!action && phase == 2) ? 2 : 0;
  if (side) {
    // In the side layout, phase 0 moves the first leg 2 pixels right and phase 2 moves the second
    // leg 2 pixels left.
    p.Fill(ox + 9 + (phase == 0 ? 2 : 0), oy + 24, 3, 6 - liftL, s.Legs);
    p.Fill(ox + 12 - (phase == 2 ? 2 : 0), oy + 24, 3, 6 - liftR, s.Legs);
  } else {
    p.Fill(ox + 8, oy + 24, 3, 6 - liftL, s.Legs);
    p.Fill(ox + 13, oy + 24, 3, 6 - liftR, s.Legs);
  }
  // Body and arms.
  if (s.Dress) {
    p.Fill(ox + 7, oy + 14, 10, 8, s.Tunic);
    p.Fill(ox + 6, oy + 22, 12, 4, s.Tunic);
  } else {
    p.Fill(ox + 7, oy + 14, 10, 10, s.Tunic);
    p.Fill(ox + 7, oy + 22, 10, 1, kWoodDark);  // belt
  }
  if (!side) {
    p.Fill(ox + 5, oy + 15, 2, 6, s.Tunic);
    p.Fill(ox + 17, oy + 15, 2, 6, s.Tunic);
    p.Fill(ox + 5, oy + 21, 2, 2, kSkin);
    p.Fill(ox + 17, oy + 21, 2, 2, kSkin);
  } else {
    const int swing = action ? 0 : (phase == 0 ? -1 : (phase == 2 ? 1 : 0));
    p.Fill(ox + 11 + swing, oy + 15, 2, 6, s.Tunic);
    p.Fill(ox + 11 + swing, oy + 21, 2, 2, kSkin);
  }
  // Head and hair.
  p.Fill(ox + 8, oy + 5, 8, 9, kSkin);
  // Facing 0 covers the face with hair except its bottom row. Facing 2 shows two eye pixels.
  // Facings 1 and 3 put the hair on one side and a single eye on the other.
  switch (dir) {
    case 0: p.Fill(ox + 8, oy + 4, 8, 9, s.Hair); break;
    case 1:
      p.Fill(ox + 8, oy + 4, 8, 3, s.Hair);
      p.Fill(ox + 8, oy + 7, 3, 5, s.Hair);
      Put(p, ox + 14, oy + 9, kOutline);
      break;
    case 2:
      p.Fill(ox + 8, oy + 4, 8, 3, s.Hair);
      Put(p, ox + 10, oy + 9, kOutline);
      Put(p, ox + 13, oy + 9, kOutline);
      break;
    default:
      p.Fill(ox + 8, oy + 4, 8, 3, s.Hair);
      p.Fill(ox + 13, oy + 7, 3, 5, s.Hair);
      Put(p, ox + 9, oy + 9, kOutline);
      break;
  }
  if (s.Dress) {
    p.Fill(ox + 7, oy + 5, 1, 10, s.Hair);
    p.Fill(ox + 16, oy + 5, 1, 10, s.Hair);
  }
  // The action frames swing a blade (or raise a hand) toward the facing.
  if (action) {
    // The reach grows across the action columns, 3, 5 and then 7 pixels. For facing 0 the bar ends
    // at y = 13, so its top is at 13 − reach.
    const int reach = 3 + 2 * phase;
    const std::uint8_t ink = s.Sword ? kSteel : kSkin;
    switch (dir) {
      case 0: p.Fill(ox + 18, oy + 13 - reach, 2, reach, ink); break;
      case 1: p.Fill(ox + 17, oy + 17, reach, 2, ink); break;
      case 2: p.Fill(ox + 18, oy + 23, 2, reach, ink); break;
      default: p.Fill(ox + 7 - reach, oy + 17, reach, 2, ink); break;
    }
  }
}

void Wolf(IndexedPicture& p, int ox, int oy, int dir, int column) {
  const bool action = column >= 3;
  const int phase = column % 3;
  // lunge moves the head forward 1 to 3 pixels across the action frames, and 0 on walk frames.
  const int lunge = action ? phase + 1 : 0;
  if (dir == 1 || dir == 3) {
    p.Fill(ox + 3, oy + 15, 14, 9, kWolf);
    p.Fill(ox + 3, oy + 15, 14, 2, kWolfDark);
    p.Fill(ox + 0, oy + 14, 3, 2, kWolfDark);  // tail
    const int hx = 15 + lunge;
    p.Fill(ox + hx, oy + 11, 6, 7, kWolf);
    p.Fill(ox + hx + 6, oy + 14, 2, 3, kWolf);
    p.Fill(ox + hx + 1, oy + 9, 2, 2, kWolfDark);
    Put(p, ox + hx + 4, oy + 13, kEye);
    if (action) p.Fill(ox + hx + 5, oy + 17, 3, 1, kWhite);
    const int step = action ? 0 : phase - 1;
    for (int i = 0; i < 4; ++i) {
      const int x = ox + 4 + i * 4;
      // step is −1, 0 or 1 on walk frames and 0 on action frames. Step 1 shortens legs 0 and 2 by
      // 2 pixels, step −1 shortens legs 1 and 3, and step 0 shortens none.
      const int len = 6 - ((i % 2 == 0) == (step > 0) && step != 0 ? 2 : 0);
      p.Fill(x, oy + 24, 2, len, kWolfDark);
    }
    // Facing 3 is drawn as facing 1 and then mirrored in place across the full 24×32 frame.
    if (dir == 3) MirrorFrame(p, ox, oy, 24, 32);
  } else {
    p.Fill(ox + 8, oy + 11, 8, 15, kWolf);
    p.Fill(ox + 11, oy + 11, 2, 15, kWolfDark);
    const int sway = action ? 0 : (phase - 1) * 2;
    for (int y : {13, 22}) {
      p.Fill(ox + 6, oy + y + sway, 2, 3, kWolfDark);
      p.Fill(ox + 16, oy + y - sway, 2, 3, kWolfDark);
    }
    if (dir == 2) {
      p.Fill(ox + 8, oy + 22 + lunge, 8, 7, kWolf);
      p.Fill(ox + 8, oy + 20 + lunge, 2, 2, kWolfDark);
      p.Fill(ox + 14, oy + 20 + lunge, 2, 2, kWolfDark);
      Put(p, ox + 10, oy + 25 + lunge, kEye);
      Put(p, ox + 13, oy + 25 + lunge, kEye);
      if (action) p.Fill(ox + 10, oy + 28 + lunge, 4, 1, kWhite);
    } else {
      p.Fill(ox + 8, oy + 5 - lunge, 8, 7, kWolf);
      p.Fill(ox + 8, oy + 4 - lunge, 2, 2, kWolfDark);
      p.Fill(ox + 14, oy + 4 - lunge, 2, 2, kWolfDark);
      p.Fill(ox + 11, oy + 26, 2, 4, kWolfDark);  // tail
    }
  }
}

void Spider(IndexedPicture& p, int ox, int oy, int dir, int column) {
  const bool action = column >= 3;
  const int phase = column % 3;
  const int cx = ox + 12, cy = oy + 20;
  for (int i = 0; i < 4; ++i) {
    // wiggle is +1 or −1, alternating by leg and flipping with the phase. The left and right legs
    // of a pair bend opposite ways.
    const int wiggle = ((i + phase) % 2) * 2 - 1;
    const int y = cy - 4 + i * 3;
    Line(p, cx - 3, y, cx - 10, y + wiggle * 2 - 2 + i, kOutline);
    Line(p, cx + 3, y, cx + 10, y - wiggle * 2 - 2 + i, kOutline);
  }
  Disc(p, cx, cy, 5, kSpider);
  Disc(p, cx - 1, cy - 2, 2, kSpiderLight);
  // The head sits 7 pixels above the body for facing 0, 6 below for facing 2 and 6 to the side for
  // facings 1 and 3; facing 0 gets no eyes.
  const int hy = dir == 0 ? cy - 7 : (dir == 2 ? cy + 6 : cy);
  const int hx = dir == 1 ? cx + 6 : (dir == 3 ? cx - 6 : cx);
  Disc(p, hx, hy + (action ? (dir == 2 ? phase : -phase) : 0), 3, kSpiderLight);
  if (dir != 0) {
    Put(p, hx - 1, hy, kEye);
    Put(p, hx + 1, hy, kEye);
  }
}

void Bat(IndexedPicture& p, int ox, int oy, int dir, int column) {
  const bool action = column >= 3;
  const int phase = column % 3;
  const int cx = ox + 12, cy = oy + 14 + (action ? phase : 0);
  // lift is −3, 0 or 3 by phase, and wing strip i moves by lift × i / 9, so the tips move most.
  // The strips narrow from 4 pixels to 2 toward the tips.
  const int lift = (phase - 1) * 3;
  for (int i = 1; i <= 9; ++i) {
    const int y = cy - (lift * i) / 9;
    p.Fill(cx - 2 - i, y, 1, 4 - i / 4, kBat);
    p.Fill(cx + 2 + i, y, 1, 4 - i / 4, kBat);
  }
  Disc(p, cx, cy + 1, 3, kBat);
  Put(p, cx - 2, cy - 3, kBat);
  Put(p, cx + 2, cy - 3, kBat);
  if (dir != 0) {
    Put(p, cx - 1, cy, kEye);
    Put(p, cx + 1, cy, kEye);
  }
}

}  // namespace

std::vector<Rgb> Palette() {
  // Sized to kInkCount; kColours fills it from index 0.
  std::vector<Rgb> p(kInkCount);
  std::copy(std::begin(kColours), std::end(kColours), p.begin());
  return p;
}

Rgb Colour(std::uint8_t ink) {
  return ink < std::size(kColours) ? kColours[ink] : Rgb{};
}

bool GroundTilePassable(int column, int row) {
  // Follows TileSet's layout. In ground row 1 only column 5, the water of Ground case 15, blocks.
  // In row 2 columns 1 and 2, cases 21 and 22, block.
  if (row == 1) return column != 5;  // water
  if (row == 2) return column != 1 && column != 2;  // stone and cave walls
  return true;
}

bool UpperTilePassable(int column, int row) {
  if (row != 3) return true;
  // In the upper row only columns 5 and 8, the tall flowers and the mushroom, can be walked over;
  // any other row passes.
  return column == 5 || column == 8;  // tall flowers and mushrooms
}

IndexedPicture TileSet() {
  // Three rows of kTileColumns 16-pixel tiles: two ground rows, then the upper-tile row that Upper
  // draws and rims.
  IndexedPicture p(16 * kTileColumns, 16 * kTileRows, Palette());
  for (int c = 1; c <= kTileColumns; ++c) {
    Ground(p, c, 1);
    Ground(p, c, 2);
    Upper(p, c, 3);
  }
  return p;
}

IndexedPicture CharacterSheet(Figure figure) {
  // Six 24×32 frames per row, one row per facing 0–3; the frame at column 4, facing 2 starts at
  // pixel (96, 64).
  IndexedPicture p(24 * 6, 32 * 4, Palette());
  for (int dir = 0; dir < 4; ++dir)
    for (int column = 0; column < 6; ++column) {
      const int ox = 24 * column, oy = 32 * dir;
      switch (figure) {
        case Figure::Hero: Human(p, ox, oy, dir, column, {kHairBrown, kTunicBlue, kLegs, false, true}); break;
        case Figure::Mireille: Human(p, ox, oy, dir, column, {kHairBlond, kDressRed, kLegs, true, false}); break;
        case Figure::Villager: Human(p, ox, oy, dir, column, {kHairBrown, kTunicGreen, kWoodDark, false, false}); break;
        case Figure::Guard: Human(p, ox, oy, dir, column, {kOutline, kSteel, kLegs, false, true}); break;
        case Figure::Wolf: Wolf(p, ox, oy, dir, column); break;
        case Figure::Spider: Spider(p, ox, oy, dir, column); break;
        case Figure::Bat: Bat(p, ox, oy, dir, column); break;
      }
      // Each frame is rimmed right after it is drawn, and the rim reads only inside that frame.
      Outline(p, ox, oy, 24, 32);
    }
  return p;
}

IndexedPicture Objects() {
  // Five 16-pixel cells in one row: the sign at 0, the two portal frames at 16 and 32, the chest
  // in the cell at 48 and the well in the cell at 64. These are the sheet X values 0, 48 and 64
  // that the event pages use.
  IndexedPicture p(80, 16, Palette());
  // Sign.
  p.Fill(7, 8, 2, 8, kWoodDark);
  p.Fill(2, 2, 12, 7, kSignWood);
  for (int y : {4, 6}) p.Fill(4, y, 8, 1, kWoodDark);
  // Portal, two frames.
  for (int f = 0; f < 2; ++f) {
    const int ox = 16 + 16 * f;
    // The second frame swaps the outer and inner inks, so the two frames alternate when shown in
    // turn.
    Disc(p, ox + 8, 8, 7, f ? kPortalLight : kPortal);
    Disc(p, ox + 8, 8, 4, f ? kPortal : kPortalLight);
    Disc(p, ox + 8, 8, 1, kWhite);
  }
  // Chest.
  p.Fill(50, 5, 12, 9, kWood);
  p.Fill(50, 5, 12, 3, kWoodDark);
  p.Fill(55, 8, 2, 3, kGold);
  // Well.
  Disc(p, 72, 9, 6, kStone);
  Disc(p, 72, 9, 3, kWater);
  for (int x = 0; x < 5; ++x) Outline(p, 16 * x, 0, 16, 16);
  return p;
}

IndexedPicture Sparkles(bool mana) {
  IndexedPicture p(48 * 4, 56, Palette());
  const std::uint8_t ink = mana ? kMana : kHeal;
  for (int f = 0; f < 4; ++f) {
    // Each later frame has three fewer sparks, 14, 11, 8 and then 5, and lifts them 4 pixels
    // higher. A spark whose centre falls above y = 1 is skipped, so its top arm stays in the
    // picture.
    const int count = 14 - 3 * f;
    for (int i = 0; i < count; ++i) {
      // Noise with its arguments swapped gives separate offsets for x and y. The centre stays
      // within 6..41 of the 48-pixel frame, and the arms within 5..42.
      const int x = 48 * f + 6 + Noise(i, f) % 36;
      const int y = 4 + Noise(f, i + 40) % 44 - 4 * f;
      if (y < 1) continue;
      Put(p, x, y, kWhite);
      Put(p, x - 1, y, ink);
      Put(p, x + 1, y, ink);
      Put(p, x, y - 1, ink);
      Put(p, x, y + 1, ink);
    }
  }
  return p;
}

IndexedPicture WindowSkin() {
  using namespace skin;
  // Keeps SystemSkin's pixels and only recolours the palette entries named in skin.
  IndexedPicture p = SystemSkin();
  auto set = [&](std::uint8_t i, Rgb c) { p.palette[i] = c; };
  set(kBackground[0], {28, 36, 84});
  set(kBackground[1], {32, 42, 94});
  set(kBackground[2], {36, 48, 104});
  set(kBackground[3], {40, 54, 114});
  set(kFrameBlock, {54, 66, 126});
  // Edge shades step down by 50: red and green are 220, 170 and then 120, with blue fixed at 236.
  for (int i = 0; i < 3; ++i) {
    set(kHorizontalEdge[i], {static_cast<std::uint8_t>(220 - 50 * i), static_cast<std::uint8_t>(220 - 50 * i), 236});
    set(kVerticalEdge[i], {static_cast<std::uint8_t>(220 - 50 * i), static_cast<std::uint8_t>(220 - 50 * i), 236});
  }
  for (std::uint8_t c : {kCornerTL, kCornerTR, kCornerBL, kCornerBR}) set(c, {230, 230, 244});
  set(kCursorA, {236, 214, 120});
  set(kCursorB, {250, 236, 150});
  set(kArrowUp, {240, 240, 240});
  set(kArrowDown, {240, 240, 240});
  set(kBlock16_64, {210, 40, 40});
  set(kBlock128_48, {236, 130, 40});
  set(kBlock64_48, {230, 210, 60});
  set(kBlock16_48, {150, 220, 80});
  set(kBlock80_64, {60, 200, 70});
  return p;
}

Rgb FlaskColour(bool mana, bool full, int frame) {
  // Each frame step adds 12, up to 24 at frame 2, so a full mana body's blue tops out at 224
  // within the byte range.
  const auto shade = static_cast<std::uint8_t>(12 * frame);
  if (!full) return {static_cast<std::uint8_t>(48 + shade), 40, static_cast<std::uint8_t>(56 + shade)};
  if (mana) return {40, static_cast<std::uint8_t>(80 + shade), static_cast<std::uint8_t>(200 + shade)};
  return {static_cast<std::uint8_t>(200 + shade), static_cast<std::uint8_t>(32 + shade), 40};
}

IndexedPicture FlaskSheet() {
  IndexedPicture p = Flasks();  // regions: necks 60 and 70, bodies 61 to 66 and 71 to 76
  p.palette[60] = p.palette[70] = {208, 212, 224};
  for (int i = 0; i < 3; ++i) {
    const auto at = [](int index) { return static_cast<std::size_t>(index); };
    // Indexes 61–63 and 71–73 get the full shades and 64–66 and 74–76 the empty ones, one per
    // frame.
    p.palette[at(61 + i)] = FlaskColour(false, true, i);
    p.palette[at(64 + i)] = FlaskColour(false, false, i);
    p.palette[at(71 + i)] = FlaskColour(true, true, i);
    p.palette[at(74 + i)] = FlaskColour(true, false, i);
  }
  return p;
}

IndexedPicture ExperienceFrame() {
  IndexedPicture p = XpFrame();  // the frame is index 80
  p.palette[80] = {54, 66, 126};
  return p;
}

RgbPicture LoadingPicture(bool dusk) {
  RgbPicture p(320, 240);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      Rgb c;
      // Two sine sums give a near hill line around y = 130 and a far ridge around y = 110. Rows
      // above the ridge get the sky gradient, rows between the two lines a flat colour, and the
      // rest ground.
      const int hill = 130 + static_cast<int>(18 * std::sin(x / 37.0) + 9 * std::sin(x / 13.0 + 1.0));
      const int far = 110 + static_cast<int>(14 * std::sin(x / 53.0 + 2.0));
      if (y < far) {
        // t runs from 0 at the top to about 255 at y = 130. At y = 65, t is 127 and the day sky is
        // (152, 201, 235).
        const int t = y * 255 / 130;
        c = dusk ? Rgb{static_cast<std::uint8_t>(200 - t / 4), static_cast<std::uint8_t>(110 - t / 5),
                       static_cast<std::uint8_t>(140 + t / 4)}
                 : Rgb{static_cast<std::uint8_t>(110 + t / 3), static_cast<std::uint8_t>(170 + t / 4), 235};
      } else if (y < hill) {
        c = dusk ? Rgb{60, 60, 90} : Rgb{90, 130, 150};
      } else {
        // The path is 3 pixels plus a third of the depth below the hill line wide on each side of
        // its centre. The centre is x = 160 at y = 240 and moves right toward the top.
        const bool path = std::abs(x - 160 - (240 - y) / 2) < (y - hill) / 3 + 3;
        c = path ? Rgb{180, 146, 96} : (Noise(x, y) < 20 ? Rgb{102, 174, 76} : Rgb{78, 150, 62});
        // Dusk scales the ground to two thirds in red and green and to three quarters in blue.
        if (dusk) c = {static_cast<std::uint8_t>(c.r * 2 / 3), static_cast<std::uint8_t>(c.g * 2 / 3),
                       static_cast<std::uint8_t>(c.b * 3 / 4)};
      }
      // Pixels are stored row by row as RGB triples, three bytes each.
      std::uint8_t* px = &p.pixels[(static_cast<std::size_t>(y) * 320 + x) * 3];
      px[0] = c.r;
      px[1] = c.g;
      px[2] = c.b;
    }
  }
  return p;
}

}  // namespace qm::test::demo
