/*
 * Renders and draws the status panel in the top right. The constructor creates a palette surface
 * of the panel size times the zoom and fills it once through Refresh. Refresh rebuilds the whole
 * surface from Game: the alignment on the first line, then the three quick slots, each bound
 * object coloured by how many copies HeldCount finds in the inventory. Draw only blits the stored
 * surface, so a change to these values shows only after Refresh is called again.
 */
#include "client/windows/status_panel.h"

#include <string>

#include "client/graphics/character_view.h"
#include "client/graphics/pictures.h"
#include "client/graphics/text.h"
#include "client/state/data_tables.h"
#include "client/state/game_state.h"
#include "client/windows/window_frame.h"

namespace qm {
namespace {

constexpr int kPanelW = 130, kPanelH = 58;
constexpr int kPanelX = 230, kPanelY = 5;
constexpr int kPanelZ = 380;  // not magnified: the character sheet raises it over windows
constexpr int kShiftedLeft = 50;
// More than this many held: the slot's object shows in white.
constexpr int kFewHeld = 5;

// The rendered surface belongs to this function and is freed right after the blit.
void DrawText(SDL_Surface* dest, const std::string& text, SDL_Color colour, int x, int y) {
  SDL_Surface* rendered = RenderText(Game.Font, text, colour);
  BlitText(rendered, dest, x, y);
  if (rendered) SDL_FreeSurface(rendered);
}

}  // namespace

int HeldCount(const PlayerRecord& p, int object) {
  int n = 0;
  for (int i = 0; i < 100; ++i)
    if (p.Inventaire[static_cast<std::size_t>(i)] == object) ++n;
  return n;
}

TStats::TStats() : TSprite("", kPanelW * ZoomOf(Game), kPanelH * ZoomOf(Game)) {
  const int z = ZoomOf(Game);
  Image = CreatePaletteSurface(W, H, Game.SystemSurface);
  SetColourKey0(Image);
  Flags = kSpriteKeyFlags;
  ID = kSpritePlain;
  X = kPanelX * z;
  Y = kPanelY * z;
  Z = kPanelZ;
  Refresh();
}

void TStats::Refresh() {
  if (!Image) return;
  const GameState& g = Game;
  const int z = ZoomOf(g);
  // Pixel value 0 is the colour key, so everything outside the texts stays transparent.
  SDL_FillRect(Image, nullptr, 0);
  DrawText(Image, "Align : " + std::to_string(g.Joueur.Alignement), TextWhite, 0, 0);

  struct Slot {
    const char* Prompt;
    int Objet, Magie, Y;
  };
  const ClientSettings& s = g.Settings;
  // The last line sits lower than the step of the first two.
  const Slot slots[] = {{"A : ", s.AO, s.AM, 13}, {"Z : ", s.ZO, s.ZM, 26}, {"E : ", s.EO, s.EM, 42}};
  for (const Slot& slot : slots) {
    if (slot.Objet != 0) {
      if (const TObjet* o = ObjectByNumber(g.Tables, slot.Objet)) {
        // The colour follows the stock: with 6 copies held the name is white, with 5 or fewer it
        // is red.
        const SDL_Color colour = HeldCount(g.Joueur, slot.Objet) > kFewHeld ? TextWhite : TextRed;
        // Slot rows are in panel units; at zoom 2 the E line lands 84 pixels down.
        DrawText(Image, slot.Prompt + o->Nom, colour, 0, slot.Y * z);
      }
    }
    if (slot.Magie != 0) {
      if (const TMagie* m = SpellByNumber(g.Tables, slot.Magie)) DrawText(Image, slot.Prompt + m->Nom, TextWhite, 0, slot.Y * z);
    }
  }
}

void TStats::Draw() {
  if (!Image) return;
  const int z = ZoomOf(Game);
  // At zoom 2 with StatsMode set, the panel moves 100 pixels left. The sum is taken in long long
  // so that the scroll offsets cannot overflow an int.
  const long long x = static_cast<long long>(X) + Game.DecalageX - (Game.StatsMode != 0 ? kShiftedLeft * z : 0);
  SDL_Rect all{0, 0, static_cast<Uint16>(Image->w), static_cast<Uint16>(Image->h)};
  BlitFrame(Image, all, Surface, x, static_cast<long long>(Y) + Game.DecalageY, PrevRect);
}

}  // namespace qm
