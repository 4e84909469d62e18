#include "client/windows/spell_menu.h"

#include "client/core/data_tables.h"
#include "client/core/game_state.h"
#include "client/graphics/text.h"
#include "client/graphics/window_surface.h"
#include "client/windows/spell_casting.h"
#include "client/windows/window_frame.h"
#include "client/windows/window_services.h"
#include "client/windows/window_state.h"

namespace qm {
namespace {

constexpr int kColumns = 2;
constexpr int kNameWidth = 116;  // units of a spell name shown in the list

// The entry of the known spells at place e; 0 past the list.
int Entry(int e) {
  if (e < 0 || e >= kMagieSlots) return 0;
  return Game.Joueur.SortsConnus[static_cast<std::size_t>(e)];
}

int CursorEntry(const TCurseur& c) { return (Windows.PremiereLigneMagie + c.Ligne) * kColumns + c.Colonne; }

void RedessineMagie(int f) {
  if (auto* window = dynamic_cast<TMagieMenu*>(Windows.MagieMenu.get())) window->Redessine(f);
}

// The line under the list: the spell's description.
void DrawDescription(int e) {
  TSprite* window = Windows.MagieMenu.get();
  if (!window || !window->Image) return;
  const int z = WindowZoom();
  if (SDL_Surface* strip = BuildWindowSurface(260 * z, 15 * z)) {
    SDL_Rect at{0, static_cast<Sint16>(225 * z), 0, 0};
    SDL_BlitSurface(strip, nullptr, window->Image, &at);
    SDL_FreeSurface(strip);
  }
  const int entry = Entry(e);
  const TMagie* s = entry > 0 ? SpellByNumber(entry) : nullptr;
  if (!s || s->Description.empty()) return;
  if (SDL_Surface* text = RenderText(Game.Font, s->Description, TextWhite)) {
    BlitText(text, window->Image, 2 * z, 225 * z);
    SDL_FreeSurface(text);
  }
}

// Key A, Z or E over a spell: binds it to the quick slot, or unbinds it
// when it is bound there already; the slot's object goes.
bool BindQuickSlot(int e, int& spell, int& object) {
  const int entry = Entry(e);
  if (entry <= 0) return false;
  spell = spell == entry ? 0 : entry;
  object = 0;
  RedessineMagie(Windows.PremiereLigneMagie);
  WindowRefreshStatus();
  return true;
}

}  // namespace

TMagieMenu::TMagieMenu() : TSprite("", 0, 0) {
  const int z = WindowZoom();
  W = 260 * z;
  H = 240 * z;
  SrcRect.w = static_cast<Uint16>(W);
  SrcRect.h = static_cast<Uint16>(H);
  X = 60 * z;
  Y = 0;
  Z = kZMainWindow * z;
  Windows.MagieMenu = this;
  AddToEngine(new TCurseur(CurseurMagie, 123, Z + 1));
  Redessine(0);
}

void TMagieMenu::Redessine(int f) {
  const int z = WindowZoom();
  if (Image) SDL_FreeSurface(Image);
  Image = nullptr;
  KillArrows();
  if (f > 0) Windows.FlecheHaut = AddToEngine(new TFleche(305, 5, Z + 2, TFleche::kUp));
  if (f < kMagieLastFirstRow) Windows.FlecheBas = AddToEngine(new TFleche(305, 215, Z + 2, TFleche::kDown));
  Image = BuildWindowSurface(W, H);
  if (!Image) return;

  for (int r = 0; r < kMagieRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const int entry = Entry((f + r) * kColumns + c);
      // A number that names no spell shows nothing.
      const TMagie* s = entry > 0 ? SpellByNumber(entry) : nullptr;
      if (!s) continue;
      SDL_Surface* text = RenderText(Game.Font, MagieLabel(entry, s->Nom), TextWhite);
      if (!text) continue;
      const SDL_Rect keep = Image->clip_rect;
      SDL_Rect cell{static_cast<Sint16>((c * 126 + 5) * z), static_cast<Sint16>((r * 13 + 2) * z),
                    static_cast<Uint16>(kNameWidth * z), static_cast<Uint16>(text->h)};
      SDL_SetClipRect(Image, &cell);
      BlitText(text, Image, cell.x, cell.y);
      SDL_SetClipRect(Image, &keep);
      SDL_FreeSurface(text);
    }
  }
}

void TMagieMenu::Draw() {
  DrawWindowImage(*this);
  CloseWindowIf(*this, Game.InvOrMagicOpen, true);
}

std::string MagieLabel(int spellNumber, const std::string& name) {
  const ClientSettings& k = Game.Settings;
  std::string prefix;
  if (spellNumber == k.AM) prefix = "A:";
  if (spellNumber == k.ZM) prefix = "Z:";
  if (spellNumber == k.EM) prefix = "E:";
  return prefix + name;
}

void OpenMagieMenu() {
  Game.InvOrMagicOpen = true;
  if (!AddToEngine(new TMagieMenu())) Game.InvOrMagicOpen = false;
}

void CurseurMagie(TCurseur& c) {
  std::int32_t& n = Windows.CompteurMagie;
  std::int32_t& first = Windows.PremiereLigneMagie;
  if (c.IsDead) {
    n = 0;
    first = 0;
    return;
  }
  if (!Game.InvOrMagicOpen) {
    n = 0;
    first = 0;
    c.Kill();
    return;
  }
  const int z = WindowZoom();
  c.X = (c.Colonne * 124 + 63) * z;
  c.Y = (c.Ligne * 13 + 3) * z;

  ClientSettings& k = Game.Settings;
  auto moved = [&] {
    WindowSound(kCursorSound, c.Colonne);
    n = 0;
  };
  if (n >= kRepeatFrames && KeyDown(k.KUP)) {
    if (c.Ligne > 0) {
      c.Ligne -= 1;
    } else if (first > 0) {
      first -= 1;
      RedessineMagie(first);
    }
    moved();
  }
  if (n >= kRepeatFrames && KeyDown(k.KDOWN)) {
    if (c.Ligne < kMagieRows - 1) {
      c.Ligne += 1;
    } else if (first < kMagieLastFirstRow) {
      first += 1;
      RedessineMagie(first);
    }
    moved();
  }
  if (n >= kRepeatFrames && KeyDown(k.KLEFT) && c.Colonne > 0) {
    c.Colonne -= 1;
    moved();
  }
  if (n >= kRepeatFrames && KeyDown(k.KRIGHT) && c.Colonne < kColumns - 1) {
    c.Colonne += 1;
    moved();
  }

  const int e = CursorEntry(c);
  struct Quick {
    int key, channel;
    int& spell;
    int& object;
  };
  for (Quick q : {Quick{k.KA, 1, k.AM, k.AO}, Quick{k.KZ, 2, k.ZM, k.ZO}, Quick{k.KE, 3, k.EM, k.EO}}) {
    if (n < kRepeatFrames || !KeyDown(q.key)) continue;
    WindowSound(kConfirmSound, q.channel);
    if (BindQuickSlot(e, q.spell, q.object)) n = 0;
  }

  if (n >= kRepeatFrames && ConfirmDown()) {
    WindowSound(kConfirmSound, 1);
    if (const int entry = Entry(e); entry > 0) {
      Game.SortChoisi = entry - 1;
      Game.ParcheminEnCours = -1;
      Game.SelectionActive = true;
      OpenSpellTarget(FirstSpellTargetKind(Game.SortChoisi));
      Game.InvOrMagicOpen = false;
      Game.MenuOpen = false;
    }
    n = -1;
  }

  if (n == 0) DrawDescription(e);
  CountUp(n, kRepeatFrames);
}

}  // namespace qm
