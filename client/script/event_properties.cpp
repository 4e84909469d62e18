#include <SDL.h>

#include <functional>
#include <string>
#include <unordered_map>

#include "client/graphics/character_sprites.h"
#include "client/graphics/event_moves.h"
#include "client/graphics/fixed_event_sprite.h"
#include "client/graphics/pictures.h"
#include "client/scene/event_pages.h"
#include "client/script/assignment_text.h"
#include "client/script/assignments.h"
#include "client/script/expression.h"
#include "client/script/script_state.h"
#include "client/state/game_state.h"
#include "client/world/world_state.h"
#include "shared/logger.h"

namespace qm {
namespace {

constexpr std::size_t kNameMax = 50;
constexpr std::size_t kChipsetMax = 255;
constexpr Uint8 kTransparentAlpha = 128;
constexpr std::int32_t kMagieFrames = 42;

// The event found for one assignment: its cell and where it stands.
struct Target {
  WorldState& w;
  TEventCell& cell;
  int x, y;
  const std::string& right;

  TEventPage& Page() const { return *cell.CurrentPage(); }
  std::int64_t Value() const { return TruncateToInt64(EvalueExpression(right.substr(0, 255))); }
  // The pages of the event: those of the cell that bear the current page's name.
  template <class F>
  void EachPageOfEvent(F f) const {
    const std::string name = Page().Name;
    for (TEventPage& p : cell.Pages)
      if (p.Name == name) f(p);
  }
  TMChar* Character() const {
    TSprite* s = cell.Sprite.get();
    return s && s->ID == kSpriteMovingEvent ? dynamic_cast<TMChar*>(s) : nullptr;
  }
  void DropSprite() const {
    if (TSprite* s = cell.Sprite.get(); s && !s->IsDead) s->Kill();
    cell.Sprite = nullptr;
  }
};

// The first event, column by column, whose current page bears the name (a
// cell not yet looked at gets its page chosen first).
TEventCell* FindEvent(WorldState& w, const std::string& name, int& fx, int& fy) {
  TEventGrid& grid = w.EventGrid;
  for (int x = 0; x < grid.Width(); ++x) {
    for (int y = 0; y < grid.Height(); ++y) {
      TEventCell& cell = grid(x, y);
      if (!cell.HasPages()) continue;
      if (cell.PageCourante == -1) SelectEventPage(x, y);
      const TEventPage* page = cell.CurrentPage();
      if (page && page->Name == name) {
        fx = x;
        fy = y;
        return &cell;
      }
    }
  }
  return nullptr;
}

// A picture seen through at half strength, or whole again. A fixed picture
// cut from the map's tile set gets a copy of its own first: the alpha would
// otherwise make every tile of the map translucent.
void SetSpriteAlpha(TSprite* sprite, bool transparent) {
  if (!sprite) return;
  if (auto* fixed = dynamic_cast<TFChar*>(sprite); fixed && fixed->ImageCommune) {
    if (!transparent) return;
    SDL_Surface* own = SDL_ConvertSurface(fixed->ImageCommune, fixed->ImageCommune->format, SDL_SWSURFACE);
    if (!own) {
      LogError(std::string("Copie d'image impossible : ") + SDL_GetError(), "SetEventProperty");
      return;
    }
    SetColourKey0(own);
    fixed->Image = own;
    fixed->ImageCommune = nullptr;
  }
  if (sprite->Image) SDL_SetAlpha(sprite->Image, SDL_SRCALPHA, transparent ? kTransparentAlpha : 255);
}

// The content of the cell carried to (x2, y2), the running script, the
// sprite's event cell and the page choice left as they are. A cell outside
// the map is refused like an occupied one.
bool Relocate(const Target& t, int x2, int y2) {
  EventMoveOptions options;
  options.FollowScript = options.RelinkSprite = options.ReselectPage = false;
  options.LeftPage = 0;
  return DeplaceEvenement(t.w.EventGrid, t.x, t.y, x2, y2, options);
}

void MoveTo(const Target& t, bool xAxis, bool wait) {
  const std::int64_t v = t.Value();
  const TEventPage& page = t.Page();
  if (!t.cell.Sprite && !page.Chipset.empty() && page.Visible) AddEventSprite(t.x, t.y);
  if (TMChar* walker = t.Character()) {
    (xAxis ? walker->CibleX : walker->CibleY) =
        WalkTarget(v, xAxis ? t.w.EventGrid.Width() : t.w.EventGrid.Height());
    if (wait) {
      t.w.ScriptWait = kWaitWalk;
      t.w.ScriptWaitSprite = walker;
    }
    return;
  }
  const int x2 = xAxis ? Low32(v) : t.x, y2 = xAxis ? t.y : Low32(v);
  if (!t.w.EventGrid.Contains(x2, y2)) return;
  const bool mobile = page.Mobile;
  if (auto* fixed = dynamic_cast<TFChar*>(t.cell.Sprite.get())) {
    // Without the moving flag only the picture goes; with it the event goes
    // and its picture follows once it has.
    if (mobile && !Relocate(t, x2, y2)) return;
    (xAxis ? fixed->PosX : fixed->PosY) = 2 * (xAxis ? x2 : y2);
    return;
  }
  if (mobile) Relocate(t, x2, y2);
}

void Repicture(const Target& t) {
  if (!t.Page().Visible) return;
  t.DropSprite();
  AddEventSprite(t.x, t.y);
}

void ShowOrHide(const Target& t) {
  const bool on = t.Value() != 0;
  t.Page().Visible = on;
  if (!on) {
    t.DropSprite();
    return;
  }
  t.EachPageOfEvent([](TEventPage& p) { p.Visible = true; });
  if (!t.cell.Sprite && !t.Page().Chipset.empty()) AddEventSprite(t.x, t.y);
}

void Animate(const Target& t, std::int32_t etat) {
  TMChar* c = t.Character();
  if (!c) return;
  c->EtatAnim = etat;
  if (etat == kAnimSpell) c->DureeEtat = kMagieFrames;
  if (Game.Bloque) {
    t.w.ScriptWait = kWaitWindow;
    t.w.ScriptWaitSprite = c;
  }
}

using Action = std::function<void(const Target&)>;

const std::unordered_map<std::string, Action>& Actions() {
  static const std::unordered_map<std::string, Action> actions = {
      {"Name", [](const Target& t) { t.Page().Name = t.right.substr(0, kNameMax); }},
      {"CaseX", [](const Target& t) { MoveTo(t, true, true); }},
      {"CaseNBX", [](const Target& t) { MoveTo(t, true, false); }},
      {"CaseY", [](const Target& t) { MoveTo(t, false, true); }},
      {"CaseNBY", [](const Target& t) { MoveTo(t, false, false); }},
      {"Direction",
       [](const Target& t) {
         // The page field is also a frame count and a distance; a character
         // takes only a facing it can draw.
         const std::int16_t d = Low16(t.Value());
         t.Page().Direction = d;
         if (TMChar* c = t.Character(); c && d >= 0 && d <= 3) c->Direction = d;
       }},
      {"Chipset",
       [](const Target& t) {
         t.Page().Chipset = t.right.substr(0, kChipsetMax);
         Repicture(t);
       }},
      {"Visible", ShowOrHide},
      {"AnimAttaque", [](const Target& t) { Animate(t, kAnimAttack); }},
      {"AnimDefense", [](const Target& t) { Animate(t, kAnimDefence); }},
      {"AnimMagie", [](const Target& t) { Animate(t, kAnimSpell); }},
      {"X", [](const Target& t) { t.Page().X = Low32(t.Value()); }},
      {"Y", [](const Target& t) { t.Page().Y = Low32(t.Value()); }},
      {"W", [](const Target& t) { t.Page().W = Low16(t.Value()); }},
      {"H", [](const Target& t) { t.Page().H = Low16(t.Value()); }},
      {"TypeAnim", [](const Target& t) { t.Page().TypeAnim = Low16(t.Value()); }},
      {"NumAnim", [](const Target& t) { t.Page().NumAnim = Low16(t.Value()); }},
      {"Vitesse",
       [](const Target& t) {
         t.EachPageOfEvent([&](TEventPage& p) { p.Vitesse = Low16(t.Value()); });
         if (TMChar* c = t.Character()) c->Vitesse = CharacterSpeed(t.Page().Vitesse);
       }},
      {"Bloquant", [](const Target& t) { t.EachPageOfEvent([&](TEventPage& p) { p.Bloquant = t.Value() != 0; }); }},
      {"Transparent",
       [](const Target& t) {
         t.EachPageOfEvent([&](TEventPage& p) { p.Transparent = t.Value() != 0; });
         SetSpriteAlpha(t.cell.Sprite.get(), t.Page().Transparent);
       }},
  };
  return actions;
}

}  // namespace

void SetEventProperty(const std::string& left, const std::string& right) {
  // "%" + name + "." + property + "%": the first and last characters are not
  // looked at.
  const auto dot = left.find('.');
  const std::string name = dot == std::string::npos || dot < 1 ? std::string() : left.substr(1, dot - 1);
  const std::string property = WithoutLast(dot == std::string::npos ? left : left.substr(dot + 1));

  int x = 0, y = 0;
  TEventCell* cell = FindEvent(World, name, x, y);
  if (!cell || !cell->CurrentPage()) return;
  const auto& actions = Actions();
  const auto action = actions.find(property);
  if (action == actions.end()) {
    LogError("Propri\xE9t\xE9 inconnue : " + property.substr(0, 100), "SetEventProperty");
    Game.Quitter = true;
    return;
  }
  action->second(Target{World, *cell, x, y, right});
}

}  // namespace qm
