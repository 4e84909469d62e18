/*
 * Takes a snapshot of the view values spread over the game state, the world and the map view, so
 * that range tests and placements all read one consistent set of numbers. The range tests and the
 * placement formulas work in half-cells of 8 logical pixels, and zoom turns them into screen
 * pixels. The frame helpers cut a character sheet into a table, hand out only non-empty frames,
 * and refuse blits whose place would wrap in SDL's 16-bit rectangles. Fetching files and playing
 * sounds go through CharacterHooks when an entry is set, and otherwise through the client's own
 * routines.
 */
#include "client/graphics/character_view.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "client/graphics/map_view.h"
#include "client/sprites/blit16.h"
#include "client/state/file_updater.h"
#include "client/state/game_state.h"
#include "client/state/sound.h"
#include "client/world/world_state.h"
#include "shared/item_names.h"

namespace qm {
namespace {

// Half-cells on each axis, so the tests cover a square: a cell 26 away on both x and y still
// passes, and one 27 away on either axis fails.
constexpr long long kRange = 26;
// Placements are kept well inside int; such a place is never on screen.
constexpr long long kPlaceLimit = 1LL << 28;

// The sum is clamped in 64 bits after the zoom multiply, so the cast to int cannot overflow.
int ClampPlace(long long v) { return static_cast<int>(std::clamp(v, -kPlaceLimit, kPlaceLimit)); }

long long Abs(long long v) { return v < 0 ? -v : v; }

}  // namespace

CharacterServices CharacterHooks;

CharacterView CurrentCharacterView() {
  CharacterView v;
  // A zoom below 1 counts as 1. This keeps the 16 * Zoom divisor of PlaceY non-zero for any view
  // built here.
  v.Zoom = Game.Zoom < 1 ? 1 : Game.Zoom;
  v.CaseX = Game.Joueur.CaseX;
  v.CaseY = Game.Joueur.CaseY;
  v.CentreX = Game.Joueur.CentreX;
  v.CentreY = Game.Joueur.CentreY;
  v.ScrollX = View.ScrollX;
  v.ScrollY = View.ScrollY;
  v.DecalagePasX = World.DecalagePasX;
  v.DecalagePasY = World.DecalagePasY;
  v.DecalageX = Game.DecalageX;
  v.DecalageY = Game.DecalageY;
  return v;
}

bool InCameraRange(int x, int y, const CharacterView& v) {
  // 64-bit: positions from outside may be anywhere in 32 bits.
  const long long dx = static_cast<long long>(x) - v.CaseX + v.CentreX - v.ScrollX / 8;
  const long long dy = static_cast<long long>(y) - v.CaseY + v.CentreY - v.ScrollY / 8;
  return Abs(dx) <= kRange && Abs(dy) <= kRange;
}

bool IsNearPlayer(int x, int y, const CharacterView& v) {
  const bool nearPlayer = Abs(static_cast<long long>(x) - v.CaseX) <= kRange &&
                          Abs(static_cast<long long>(y) - v.CaseY) <= kRange;
  // With no shift and no scroll the camera test reduces to the player test, so it is skipped.
  if (v.CentreX == 0 && v.CentreY == 0 && v.ScrollX == 0 && v.ScrollY == 0) return nearPlayer;
  return nearPlayer || InCameraRange(x, y, v);
}

bool IsNearPlayer(int x, int y) { return IsNearPlayer(x, y, CurrentCharacterView()); }

int PlaceX(const CharacterView& v, int posX, int pasX) {
  // The player's half-cell lands 20 half-cells from the left edge. Example: posX = CaseX, no
  // shift, step or scroll, Zoom 2 gives 2 * 160 = 320.
  const long long cells = static_cast<long long>(posX) + v.CentreX - v.CaseX + 20;
  return ClampPlace(v.Zoom * (pasX + cells * 8 - v.DecalagePasX - v.ScrollX));
}

int PlaceY(const CharacterView& v, int posY, int pasY, int h) {
  const int z16 = 16 * v.Zoom;
  // Each full 16 * Zoom of frame height lifts the sprite one half-cell. Example: h = 64 at Zoom 2
  // gives 64 / 32 = 2 half-cells, which is 32 screen pixels.
  const long long cells = static_cast<long long>(posY) + v.CentreY - v.CaseY + 16 - h / z16;
  return ClampPlace(v.Zoom * (pasY + cells * 8 - v.DecalagePasY - v.ScrollY));
}

int FirstPlaceX(const CharacterView& v, int posX) {
  // Unlike PlaceX, there is no step offset and scroll counts only in whole half-cells, so the
  // result is a multiple of 8 * Zoom. FirstPlaceY uses 14 where PlaceY uses 16 and has no height
  // term.
  return ClampPlace(8LL * v.Zoom * (static_cast<long long>(posX) + 20 + v.CentreX - v.ScrollX / 8 - v.CaseX));
}

int FirstPlaceY(const CharacterView& v, int posY) {
  return ClampPlace(8LL * v.Zoom * (static_cast<long long>(posY) + 14 + v.CentreY - v.ScrollY / 8 - v.CaseY));
}

void FillFrames(FrameTable& frames, int originX, int originY, int w, int h) {
  // Set 2 and the fifth direction are left as they were. Example: w = 24, h = 32, origin (0, 0)
  // puts frame (1, 2, 1) at (72 + 24, 64) = (96, 64). A negative size becomes 0, which FrameAt
  // rejects.
  for (int set = 0; set <= 1; ++set)
    for (int d = 0; d <= 3; ++d)
      for (int f = 0; f <= 2; ++f) {
        SDL_Rect& r = frames[static_cast<std::size_t>(set)][static_cast<std::size_t>(d)][static_cast<std::size_t>(f)];
        r.x = static_cast<Sint16>(originX + set * 3 * w + f * w);
        r.y = static_cast<Sint16>(originY + d * h);
        r.w = static_cast<Uint16>(w > 0 ? w : 0);
        r.h = static_cast<Uint16>(h > 0 ? h : 0);
      }
}

const SDL_Rect* FrameAt(const FrameTable& frames, int set, int direction, int phase) {
  if (set < 0 || set >= static_cast<int>(frames.size())) return nullptr;
  const auto& sets = frames[static_cast<std::size_t>(set)];
  if (direction < 0 || direction >= static_cast<int>(sets.size())) return nullptr;
  const auto& row = sets[static_cast<std::size_t>(direction)];
  if (phase < 0 || phase >= static_cast<int>(row.size())) return nullptr;
  const SDL_Rect& r = row[static_cast<std::size_t>(phase)];
  // An untouched entry or one filled with a non-positive size has a zero side and yields null.
  if (r.w == 0 || r.h == 0) return nullptr;
  return &r;
}

bool BlitFrame(SDL_Surface* picture, const SDL_Rect& src, SDL_Surface* dest, long long x, long long y,
               SDL_Rect& drawn) {
  if (!picture || !dest) return false;
  // SDL keeps places in 16 bits: beyond them a far sprite would wrap on screen.
  constexpr long long lo = std::numeric_limits<Sint16>::min(), hi = std::numeric_limits<Sint16>::max();
  // On refusal nothing is blitted and `drawn` keeps its previous value.
  if (x < lo || x > hi || y < lo || y > hi) return false;
  SDL_Rect from = src;
  SDL_Rect at{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
  Blit16(picture, &from, dest, &at);
  // `drawn` receives the destination rectangle as Blit16 left it.
  drawn = at;
  return true;
}

// The counter must pass 8, so the phase moves on every ninth call. From phase 1 going up, phase 2
// follows. Reaching 3 gives 1 going down, then 0 follows. Reaching -1 gives 1 going up again.
void StepWalkFrame(int& animPhase, int& sensAnim, int& compteurAnim) {
  ++compteurAnim;
  if (compteurAnim <= 8) return;
  compteurAnim = 0;
  animPhase += sensAnim;
  // Compared as bounds, so a phase left off the table by a pose comes back.
  if (animPhase >= 3) {
    animPhase = 1;
    sensAnim = -1;
  } else if (animPhase <= -1) {
    animPhase = 1;
    sensAnim = 1;
  }
}

// An empty item does nothing. A set hook replaces the updater entirely, and without a hook nothing
// is fetched unless the game state has a link.
void FetchCharacterFile(const std::string& item) {
  if (item.empty()) return;
  if (CharacterHooks.Fetch) {
    CharacterHooks.Fetch(item);
    return;
  }
  if (Game.Link) DownloadFiles(item, false);
}

void PlayCharacterSound(const std::string& name) {
  if (name.empty()) return;
  // The channel is drawn before the hook check, so the clock's random sequence advances the same
  // way with or without a hook.
  const int channel = GameClock().Random(4);
  if (CharacterHooks.PlaySound) {
    CharacterHooks.PlaySound(name, channel);
    return;
  }
  PlaySound(name, channel, 0);
}

std::string CharacterFilePath(const std::string& item) {
  const auto local = LocalItemName(item);
  // A refused name yields an empty path, which callers test before loading.
  if (!local) return {};
  return Game.AppDir + *local;
}

}  // namespace qm
