/*
 * Finds the palette entry nearest an RGB colour, skipping entry 0, and remembers answers per
 * palette content. For looks a palette up by comparing its colour bytes, then reuses a matching
 * slot or takes a fresh or least recently used one. Match answers repeated colours from that
 * slot's map.
 */
#include "client/graphics/palette_match.h"

#include <algorithm>
#include <cstring>

namespace qm {

Uint8 NearestEntryAfterZero(const SDL_Palette& to, SDL_Color colour) {
  int best = 1;
  long bestDistance = -1;
  for (int k = 1; k < to.ncolors; ++k) {
    const long dr = colour.r - to.colors[k].r, dg = colour.g - to.colors[k].g, db = colour.b - to.colors[k].b;
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = k;
      // An exact colour cannot be beaten, so the scan stops early.
      if (d == 0) break;
    }
  }
  return static_cast<Uint8>(best);
}

Uint8 PaletteMatches::Kept::Match(SDL_Color colour) {
  const std::uint32_t rgb = static_cast<std::uint32_t>(colour.r) << 16 | static_cast<std::uint32_t>(colour.g) << 8 | colour.b;
  if (const auto it = matches_.find(rgb); it != matches_.end()) return it->second;
  // A full map is emptied whole before the new colour goes in.
  if (matches_.size() >= capacity_) matches_.clear();
  const SDL_Palette palette{static_cast<int>(colours_.size()), colours_.data()};
  const Uint8 entry = NearestEntryAfterZero(palette, colour);
  matches_.emplace(rgb, entry);
  return entry;
}

PaletteMatches::PaletteMatches(std::size_t palettes, std::size_t coloursPerPalette)
    : palettes_(std::max<std::size_t>(palettes, 1)), coloursPerPalette_(std::max<std::size_t>(coloursPerPalette, 1)) {
  kept_.reserve(palettes_);
}

PaletteMatches::Kept& PaletteMatches::For(const SDL_Palette& to) {
  const std::size_t n = to.ncolors > 0 && to.colors ? static_cast<std::size_t>(to.ncolors) : 0;
  ++uses_;
  Kept* oldest = nullptr;
  for (Kept& k : kept_) {
    if (k.colours_.size() == n && (n == 0 || std::memcmp(k.colours_.data(), to.colors, n * sizeof(SDL_Color)) == 0)) {
      k.lastUse_ = uses_;
      return k;
    }
    if (!oldest || k.lastUse_ < oldest->lastUse_) oldest = &k;
  }
  // Once the palette limit is reached, the stalest slot is reused; its old matches are cleared
  // because they belong to other colours.
  Kept& slot = kept_.size() < palettes_ ? kept_.emplace_back() : *oldest;
  slot.colours_.assign(to.colors, to.colors + n);
  slot.matches_.clear();
  slot.capacity_ = coloursPerPalette_;
  slot.lastUse_ = uses_;
  return slot;
}

}  // namespace qm
