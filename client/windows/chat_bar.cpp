/*
 * Draws the bottom bar into its own palette surface. While the chat line is open it shows the
 * window background with the typed text; otherwise it shows an experience track stretched from a
 * block of the skin, with the frame xp.png over it. Refresh renders and records the mode and text
 * it rendered. Draw renders again only when these differ from the game state, then blits with the
 * screen offset. Every size and position is in units multiplied by the zoom.
 */
#include "client/windows/chat_bar.h"

#include <algorithm>

#include "client/graphics/character_view.h"
#include "client/graphics/pictures.h"
#include "client/graphics/pixels.h"
#include "client/graphics/text.h"
#include "client/graphics/window_surface.h"
#include "client/state/derived_stats.h"
#include "client/state/game_state.h"
#include "client/windows/window_frame.h"

namespace qm {
namespace {

constexpr int kBarW = 320, kBarH = 15;
constexpr int kBarY = 225;
constexpr int kBarZ = 420;
constexpr int kTrackX = 15, kTrackY = 5, kTrackH = 6;
constexpr int kTextX = 3;
// The skin's 16 x 16 colour block the bar is stretched from, and the pixel
// value of the rest of the track.
constexpr int kBlockX = 64, kBlockY = 48, kBlockSize = 16;
constexpr Uint32 kTrackPixel = 1;
constexpr const char* kFrameItem = "Client\\xp.png";
constexpr const char* kFrameFile = "xp.png";

// Negative widths and heights become 0 rather than wrapping in the unsigned fields, so a full bar
// gives an empty rest rectangle.
SDL_Rect Rect(int x, int y, int w, int h) {
  return SDL_Rect{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(std::max(w, 0)),
                  static_cast<Uint16>(std::max(h, 0))};
}

}  // namespace

int ExperienceLength(std::int64_t levelXp, std::int64_t currentXp, std::int64_t nextXp) {
  const std::int64_t span = nextXp - levelXp;
  if (span <= 0) return 0;
  // Example: level 100, current 250, next 400 gives span 300 and 150 * 290 / 300 = 145 units.
  // Experience below the level start clamps to 0, and experience past next clamps to 290.
  return static_cast<int>(std::clamp<std::int64_t>(RoundedDiv((currentXp - levelXp) * kExperienceTrack, span), 0,
                                                   kExperienceTrack));
}

TChatSprite::TChatSprite() : TSprite("", kBarW * ZoomOf(Game), kBarH * ZoomOf(Game)) {
  const int z = ZoomOf(Game);
  Image = CreatePaletteSurface(W, H, Game.SystemSurface);
  SetColourKey0(Image);
  Flags = kSpriteKeyFlags;
  ID = kSpritePlain;
  Fond = BuildWindowSurface(W, H);
  // The frame is brought up to date first, then loaded from the application folder.
  FetchCharacterFile(kFrameItem);
  CadreXP = LoadImage(Game.AppDir + kFrameFile, false);
  SetColourKey0(CadreXP);
  X = 0;
  Y = kBarY * z;
  Z = kBarZ * z;
  ModeChat = false;
  Refresh();
}

void TChatSprite::Refresh() {
  const GameState& g = Game;
  if (Image) {
    const int z = ZoomOf(g);
    if (g.ChatInputOpen) {
      if (Fond) {
        SDL_BlitSurface(Fond, nullptr, Image, nullptr);
      } else {
        SDL_FillRect(Image, nullptr, 0);
      }
      SDL_Surface* text = RenderText(g.Font, g.InputLine, TextWhite);
      BlitText(text, Image, kTextX * z, 0);
      if (text) SDL_FreeSurface(text);
    } else {
      // Colour 0 is the colour key, so the cleared pixels around the track stay transparent.
      SDL_FillRect(Image, nullptr, 0);
      const PlayerRecord& p = g.Joueur;
      const int length = ExperienceLength(p.LevelXP, p.CurrentXP, p.NextXP);
      SDL_Surface* skin = g.SystemSurface;
      // The bar's pixels are skin palette indices: only an 8-bit skin fits.
      if (length > 0 && skin && skin->format->BitsPerPixel == 8) {
        const SDL_Rect from = Rect(kBlockX * z, kBlockY * z, kBlockSize * z, kBlockSize * z);
        const SDL_Rect to = Rect(kTrackX * z, kTrackY * z, length * z, kTrackH * z);
        ScaleSurfaceRect(g.ScaleBias, skin, &from, Image, &to);
      }
      // The empty part of the track starts where the bar ends. At zoom 2 with length 145 it begins
      // at x 320 and is 290 pixels wide; at length 290 it is empty and skipped.
      SDL_Rect rest = Rect((kTrackX + length) * z, kTrackY * z, (kExperienceTrack - length) * z, kTrackH * z);
      if (rest.w > 0) SDL_FillRect(Image, &rest, kTrackPixel);
      if (CadreXP) {
        SDL_Rect origin = Rect(0, 0, 0, 0);
        // The frame is drawn last, over the track.
        SDL_BlitSurface(CadreXP, nullptr, Image, &origin);
      }
    }
  }
  // These are recorded even without an image, so Draw does not render again every frame. A change
  // in experience alone does not alter them, so the bar shows new experience only at the next
  // Refresh.
  ModeChat = g.ChatInputOpen;
  Texte = g.InputLine;
}

void TChatSprite::Draw() {
  if (ModeChat != Game.ChatInputOpen || Texte != Game.InputLine) Refresh();
  if (!Image) return;
  SDL_Rect all = Rect(0, 0, Image->w, Image->h);
  // The position plus the screen offset is summed in 64 bits.
  BlitFrame(Image, all, Surface, static_cast<long long>(X) + Game.DecalageX, static_cast<long long>(Y) + Game.DecalageY,
            PrevRect);
}

void TChatSprite::Release() {
  if (Fond) SDL_FreeSurface(Fond);
  if (CadreXP) SDL_FreeSurface(CadreXP);
  // Nulled so that a second Release frees nothing twice.
  Fond = CadreXP = nullptr;
  TSprite::Release();
}

}  // namespace qm
