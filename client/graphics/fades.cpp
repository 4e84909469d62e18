/*
 * Handles screen transitions. Fade blends a black copy of the screen over a picture with rising or
 * falling alpha, and CrossFade blends a target over a source. Both are paced by the ms elapsed
 * between flips, so a fade lasts about the requested seconds whatever the frame rate.
 * AfficheArtwork lists the artwork pictures in the program folder once and picks one at random. It
 * scales the upper part onto a surface the size of the game picture and cross-fades it in. When
 * there is no artwork, or it fails to load or build, it falls back to a one-second fade to black.
 */
#include "client/graphics/fades.h"

#include <SDL_image.h>
#include <dirent.h>

#include <algorithm>
#include <cstdio>

#include "client/graphics/pictures.h"
#include "client/graphics/pixels.h"
#include "client/state/game_state.h"
#include "shared/file_names.h"
#include "shared/logger.h"

namespace qm {

// Filled on first need, sorted, and cleared when a picked artwork cannot be loaded.
std::vector<std::string> ArtworkList;

namespace {

// Blits the picture over the whole screen; a picture that is the screen is
// already there (and SDL must not copy a surface onto itself).
void BlitWhole(SDL_Surface* picture, SDL_Surface* screen) {
  if (picture && picture != screen) SDL_BlitSurface(picture, nullptr, screen, nullptr);
}

// Advances the fade's opacity by the share of `total` ms that passed since
// the previous reading of the clock.
class FadePace {
 public:
  // The clock is first read here, so the first Step counts from construction. Each Step must
  // follow a Read, as the fade loops do through their draw.
  FadePace(Clock& clock, double totalMs) : clock_(clock), total_(totalMs), last_(clock.Ticks()) {}
  // Reads the time; to be followed by the flip and then Step().
  void Read() { now_ = clock_.Ticks(); }
  double Step() {
    // Subtracting as Uint32 survives tick wraparound: last 0xFFFFFFF0 and now 0x10 give 32 ms.
    const double elapsed = static_cast<double>(static_cast<Uint32>(now_ - last_));
    last_ = now_;
    // Example: a 1000 ms fade with 40 ms between flips advances alpha by 10.2.
    return 255.0 * elapsed / total_;
  }

 private:
  Clock& clock_;
  double total_;
  Uint32 last_;
  Uint32 now_ = 0;
};

std::vector<std::string> FindArtworks(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // Requires the "Artworks" prefix and the ".jpg" suffix (at least 12 characters together) and a
    // name SafeLocalName accepts.
    if (name.size() >= 12 && name.compare(0, 8, "Artworks") == 0 &&
        name.compare(name.size() - 4, 4, ".jpg") == 0 && SafeLocalName(name))
      names.push_back(name);
  }
  ::closedir(dir);
  // Sorting fixes the order the random index picks from.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

void Fade(SDL_Surface* screen, SDL_Surface* picture, int seconds, bool toBlack, Clock& clock) {
  if (!screen) return;
  const SDL_PixelFormat* f = screen->format;
  // The black layer has the screen's size and pixel format, with per-surface alpha and the
  // screen's hardware flag.
  SDL_Surface* black = SDL_CreateRGBSurface(SDL_SRCALPHA | (screen->flags & SDL_HWSURFACE), screen->w, screen->h,
                                            f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
  if (!black) {
    char message[512];
    std::snprintf(message, sizeof message, "Couldn't create surface: %s", SDL_GetError());
    LogError(message, "Fade");
    // On failure the screen is left untouched and the game is asked to quit.
    Game.Quitter = true;
    return;
  }
  SDL_FillRect(black, nullptr, SDL_MapRGB(black->format, 0, 0, 0));

  const double total = seconds * 1000.0;
  FadePace pace(clock, total);
  auto show = [&](double alpha) {
    BlitWhole(picture, screen);
    SDL_SetAlpha(black, SDL_SRCALPHA, static_cast<Uint8>(static_cast<int>(alpha)));
    SDL_BlitSurface(black, nullptr, screen, nullptr);
    pace.Read();
    SDL_Flip(screen);
  };
  // With zero or negative seconds the loops are skipped and only the final state is shown.
  if (total > 0) {
    if (toBlack) {
      for (double a = 0.0; a < 255.0; a += pace.Step()) show(a);
    } else {
      for (double a = 255.0; a > 0.0; a -= pace.Step()) show(a);
    }
  }
  // The end state is drawn explicitly, because the loop stops at its last alpha below 255 (or
  // above 0).
  if (toBlack) {
    SDL_SetAlpha(black, SDL_SRCALPHA, 255);
    SDL_BlitSurface(black, nullptr, screen, nullptr);
  } else {
    BlitWhole(picture, screen);
  }
  SDL_Flip(screen);
  SDL_FreeSurface(black);
}

void CrossFade(SDL_Surface* screen, SDL_Surface* source, SDL_Surface* target, int seconds, Clock& clock) {
  // Without a target or a positive duration nothing is drawn at all.
  if (!screen || !target || seconds <= 0) return;
  FadePace pace(clock, seconds * 1000.0);
  for (double a = 0.0; a < 255.0; a += pace.Step()) {
    BlitWhole(source, screen);
    SDL_SetAlpha(target, SDL_SRCALPHA, static_cast<Uint8>(static_cast<int>(a)));
    SDL_BlitSurface(target, nullptr, screen, nullptr);
    pace.Read();
    SDL_Flip(screen);
  }
}

SDL_Surface* BuildArtworkSurface(SDL_Surface* artwork, int zoom, int scaleBias, int decalageX, int decalageY) {
  if (!artwork || artwork->w <= 0 || artwork->h <= 0) return nullptr;
  const int z = std::max(zoom, 1);
  // The game picture is 320 x 240 times zoom, plus the offset margin on each side.
  const int w = 320 * z + 2 * decalageX, h = 240 * z + 2 * decalageY;
  if (w <= 0 || h <= 0) return nullptr;
  SDL_Surface* whole = CreateSurfaceLike(artwork, w, h);
  if (!whole) return nullptr;
  SDL_FillRect(whole, nullptr, SDL_MapRGB(whole->format, 0, 0, 0));
  // The upper part of the artwork, as tall as its width times 320 * zoom
  // over its height, at most the whole artwork.
  const long long part = static_cast<long long>(artwork->w) * 320 * z / artwork->h;
  const int sourceH = static_cast<int>(std::min<long long>(part, artwork->h));
  SDL_Rect from{0, 0, static_cast<Uint16>(artwork->w), static_cast<Uint16>(sourceH)};
  SDL_Rect to{static_cast<Sint16>(decalageX), static_cast<Sint16>(decalageY), static_cast<Uint16>(320 * z),
              static_cast<Uint16>(240 * z)};
  ScaleSurfaceRect(scaleBias, artwork, &from, whole, &to);
  return whole;
}

void AfficheArtwork(Clock& clock) {
  SDL_Surface* screen = Game.Screen;
  if (!screen) return;
  // Searched only when the list is empty.
  if (ArtworkList.empty()) ArtworkList = FindArtworks(Game.AppDir);
  if (ArtworkList.empty()) {
    Fade(screen, screen, 1, true, clock);
    return;
  }
  const int count = static_cast<int>(ArtworkList.size());
  // The clamp keeps the index within the list whatever Random returns.
  const int index = std::clamp(clock.Random(count), 0, count - 1);
  SDL_Surface* artwork = IMG_Load((Game.AppDir + ArtworkList[static_cast<std::size_t>(index)]).c_str());
  if (!artwork) {
    Fade(screen, screen, 1, true, clock);
    ArtworkList.clear();  // the next map change searches again
    return;
  }
  SDL_Surface* whole = BuildArtworkSurface(artwork, Game.Zoom, Game.ScaleBias, Game.DecalageX, Game.DecalageY);
  if (whole) {
    // The source is the screen itself, so each step blends the artwork over what the screen
    // already shows.
    CrossFade(screen, screen, whole, 1, clock);
    SDL_FreeSurface(whole);
  } else {
    LogError(std::string("Couldn't create surface: ") + SDL_GetError(), "AfficheArtwork");
    Fade(screen, screen, 1, true, clock);
  }
  SDL_FreeSurface(artwork);
}

}  // namespace qm
