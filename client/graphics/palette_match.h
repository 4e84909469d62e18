// Colours matched to a window palette: the first nearest entry other than 0,
// since entry 0 is the window's transparent colour. Matches are kept per
// palette, so that redrawing a window matches no colour twice.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace qm {

// The first entry from 1 of `to` whose colour lies nearest to `colour`, by
// the squared distance in red, green and blue (the first of equals wins); 1
// when `to` has fewer than 2 entries.
Uint8 NearestEntryAfterZero(const SDL_Palette& to, SDL_Color colour);

// NearestEntryAfterZero remembered. A palette is known by its content, never
// by its address: a palette changed in place, or a new one where a freed one
// was, is a palette not met before. At most `palettes` palettes are kept,
// the least recently used one forgotten first, and at most
// `coloursPerPalette` colours for each, all forgotten when that many are.
class PaletteMatches {
 public:
  class Kept {
   public:
    // The entry for the colour, matched when first met.
    Uint8 Match(SDL_Color colour);
    std::size_t ColourCount() const { return matches_.size(); }

   private:
    friend class PaletteMatches;
    std::vector<SDL_Color> colours_;  // the palette's content, its key
    std::unordered_map<std::uint32_t, Uint8> matches_;
    std::size_t capacity_ = 0;
    std::uint64_t lastUse_ = 0;
  };

  PaletteMatches(std::size_t palettes, std::size_t coloursPerPalette);

  // What is kept for a palette with `to`'s content; valid until the next call.
  Kept& For(const SDL_Palette& to);

  std::size_t PaletteCount() const { return kept_.size(); }

 private:
  std::vector<Kept> kept_;
  std::size_t palettes_;
  std::size_t coloursPerPalette_;
  std::uint64_t uses_ = 0;
};

}  // namespace qm
