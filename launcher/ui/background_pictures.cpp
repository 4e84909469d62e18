/*
 * Paints the launcher's two background pictures pixel by pixel into RGB byte vectors, three bytes
 * per pixel in rows from the top. Each pixel's colour is a blend of fixed base colours made with
 * Mix. Hash adds repeatable noise keyed on the pixel and a seed, and Put stores the result with
 * each channel clamped to 0..255. MainBackground layers sky, moon, stars, two sine ridges and
 * ground, then draws a keep over the finished rows. ClassBackground draws a radial vignette with
 * grain and a thin frame; fixed seeds give the same picture on every run.
 */
#include "launcher/ui/background_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qm::launcher::ui {
namespace {

// A repeatable pseudo-random value in 0..1 for a pixel.
double Hash(int x, int y, std::uint32_t seed) {
  // Unsigned arithmetic wraps modulo 2^32, so any coordinate gives a defined value; different
  // seeds give independent noise for the stars, their brightness and the hill texture.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Keeps the low 24 bits and divides by their maximum, so the result spans 0.0 to 1.0 inclusive.
  return (h & 0xFFFFFF) / double(0xFFFFFF);
}

// Linear blend: t = 0 gives a and t = 1 gives b; t = 0.25 between 0 and 100 gives 25.
double Mix(double a, double b, double t) { return a + (b - a) * t; }

struct Rgb {
  double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }

void Put(std::vector<unsigned char>& px, int w, int x, int y, Rgb c) {
  // Byte offset of pixel (x, y) in a row-major buffer of width w; callers must keep x in 0..w-1
  // and y inside the picture.
  const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 3;
  // Clamping before the cast is needed because grain and blends can push a channel outside 0..255,
  // and converting an out-of-range double to unsigned char is undefined.
  px[i] = static_cast<unsigned char>(std::clamp(c.r, 0.0, 255.0));
  px[i + 1] = static_cast<unsigned char>(std::clamp(c.g, 0.0, 255.0));
  px[i + 2] = static_cast<unsigned char>(std::clamp(c.b, 0.0, 255.0));
}

// Height of a mountain ridge (pixels from the top) at column x.
double Ridge(int x, double base, double amp, double f1, double f2, double phase) {
  // The sine weights 0.6, 0.3 and 0.1 add up to 1, so the ridge stays within base ± amp; a larger
  // value lies lower in the picture because y grows downward.
  return base - amp * (0.6 * std::sin(x * f1 + phase) + 0.3 * std::sin(x * f2 + 2 * phase) +
                       0.1 * std::sin(x * f2 * 3.1 + phase));
}

}  // namespace

std::vector<unsigned char> MainBackground() {
  const int w = kMainPictureWidth;
  const int h = kMainPictureHeight;
  std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 3);
  const Rgb skyTop{8, 10, 32};
  const Rgb skyLow{70, 36, 82};
  const Rgb farHill{34, 26, 58};
  const Rgb nearHill{16, 14, 30};
  const Rgb ground{10, 12, 20};
  const double moonX = 600;
  const double moonY = 262;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // t runs from 0 at the top to 1 at row 380 and stays 1 below it. Squaring keeps the dark top
      // colour longer: row 190 gives t = 0.5 and a blend of only 0.25.
      const double t = std::min(1.0, y / 380.0);
      Rgb c = Mix(skyTop, skyLow, t * t);
      // Moon with a soft halo.
      const double d = std::hypot(x - moonX, y - moonY);
      // Inside radius 34 the disc replaces the sky, and Hash on 4-pixel blocks gives it blotchy
      // shading.
      if (d < 34) {
        c = Mix(Rgb{235, 230, 200}, Rgb{200, 195, 170}, Hash(x / 4, y / 4, 9) * 0.5);
      } else if (d < 140) {
        // The glow falls from 0.35 at the disc's edge (d = 34) to 0 at d = 140; at d = 87 it is
        // 0.35 * 0.25 = 0.0875.
        const double glow = std::pow(1 - (d - 34) / 106, 2) * 0.35;
        c = Mix(c, Rgb{180, 170, 200}, glow);
      }
      // Stars, thinner towards the horizon.
      if (d >= 34 && Hash(x, y, 1) > 0.9985 - (1 - t) * 0.001 && y < 330) {
        // Reached when the hash beats 0.9975 at the top (t = 0) or 0.9985 from row 380 down, so
        // stars grow rarer lower down. No star is drawn over the disc or below row 330.
        c = Mix(c, Rgb{255, 255, 240}, 0.5 + 0.5 * Hash(x, y, 2));
      }
      // Two ridges and the ground.
      if (y > Ridge(x, 360, 55, 0.011, 0.027, 0.7)) c = Mix(farHill, skyLow, 0.15 * Hash(x, y, 3));
      if (y > Ridge(x, 430, 40, 0.017, 0.041, 2.1)) c = nearHill;
      // The ground fades from nearHill at row 500 to the ground colour at row 600.
      if (y > 500) c = Mix(nearHill, ground, std::min(1.0, (y - 500) / 100.0));
      Put(px, w, x, y, c);
    }
  }
  // A small keep on the far ridge, with lit windows.
  const int keepX = 120;
  // The keep stands on the far ridge at column 120, with its base 6 pixels below the ridge line.
  const int keepBase = static_cast<int>(Ridge(keepX, 360, 55, 0.011, 0.027, 0.7)) + 6;
  for (int y = keepBase - 70; y < keepBase; ++y) {
    for (int x = keepX - 18; x < keepX + 18; ++x) {
      // The side towers (more than 8 pixels from the centre) rise 69 rows, and the middle wall
      // only 47.
      const bool tower = (x < keepX - 8 || x > keepX + 8) ? y > keepBase - 70 : y > keepBase - 48;
      // In the topmost rows, every other 4-pixel column block is left out, counted from the keep's
      // left edge (odd block indices), which cuts notches into the towers.
      const bool crenel = y < keepBase - 64 && ((x - keepX + 18) / 4) % 2 == 1;
      if (tower && !crenel) Put(px, w, x, y, Rgb{20, 16, 36});
    }
  }
  // Three lit windows of 2 by 5 pixels: one in the left tower, one in the right tower, one in the
  // lower middle wall.
  for (const auto& [wx, wy] : {std::pair{keepX - 13, keepBase - 52}, std::pair{keepX + 12, keepBase - 40},
                               std::pair{keepX, keepBase - 30}}) {
    for (int y = wy; y < wy + 5; ++y) {
      for (int x = wx; x < wx + 2; ++x) Put(px, w, x, y, Rgb{250, 200, 90});
    }
  }
  return px;
}

std::vector<unsigned char> ClassBackground() {
  const int w = kClassPictureWidth;
  const int h = kClassPictureHeight;
  std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 3);
  const Rgb inner{70, 34, 30};
  const Rgb outer{18, 8, 10};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // dx and dy run from -1 at one edge to 1 at the other, so the corners lie at about 1.41.
      // Dividing by 1.3 lets v reach 1, the full outer colour, just short of the corners.
      const double dx = (x - w / 2.0) / (w / 2.0);
      const double dy = (y - h / 2.0) / (h / 2.0);
      const double v = std::min(1.0, std::sqrt(dx * dx + dy * dy) / 1.3);
      Rgb c = Mix(inner, outer, v);
      // Grain lies in -5..5 and is scaled by 0.6 and 0.5 for green and blue, so the noise leans
      // red.
      const double grain = (Hash(x, y, 5) - 0.5) * 10;
      c = {c.r + grain, c.g + grain * 0.6, c.b + grain * 0.5};
      // A thin golden frame.
      if (x == 6 || y == 6 || x == w - 7 || y == h - 7) c = Rgb{150, 110, 50};
      Put(px, w, x, y, c);
    }
  }
  return px;
}

}  // namespace qm::launcher::ui
