#include "client/scene/event_pages.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>

#include "client/graphics/character_sprites.h"
#include "client/graphics/fixed_event_sprite.h"
#include "client/graphics/map_view.h"

namespace qm {

EventPageServices EventPageHooks;

namespace {

bool NamesTriggerKind(const std::string& line) {
  return EventPageHooks.IsTriggerKind && EventPageHooks.IsTriggerKind(line);
}

bool Holds(int x, int y, const std::string& line) {
  return !EventPageHooks.EvaluateCondition || EventPageHooks.EvaluateCondition(x, y, line);
}

// A mark ahead of its timer and nearer than the target becomes the target.
void LowerTarget(std::uint32_t mark, std::int32_t timer, std::int32_t& target) {
  const auto t = static_cast<std::uint32_t>(timer);
  const auto cible = static_cast<std::uint32_t>(target);
  if (mark != 0 && mark > t && (cible == 0 || mark < cible)) target = static_cast<std::int32_t>(mark);
}

}  // namespace

void SelectEventPage(WorldState& world, GameState& game, int x, int y) {
  TEventCell* cell = world.EventGrid.Find(x, y);
  if (!cell || !cell->HasPages()) return;
  const auto pages = static_cast<std::int32_t>(cell->Pages.size());
  if (pages == 1) {
    cell->PageCourante = 0;
    return;
  }
  cell->PageCourante = pages - 1;
  cell->AReevaluer = 0;
  for (std::int32_t p = 0; p < pages; ++p) {
    const auto page = static_cast<std::size_t>(p);
    bool holds = true;
    for (std::size_t i = 0;; ++i) {
      // Each line is read afresh and copied: evaluating one may let a server
      // answer in that changes the grid under us.
      cell = world.EventGrid.Find(x, y);
      if (!cell || static_cast<std::int32_t>(cell->Pages.size()) != pages) return;
      if (page >= cell->Conditions.size() || i >= cell->Conditions[page].size()) break;
      const std::string line = cell->Conditions[page][i];
      if (NamesTriggerKind(line)) continue;
      if (!Holds(x, y, line)) {
        holds = false;
        break;
      }
    }
    cell = world.EventGrid.Find(x, y);
    if (!cell || static_cast<std::int32_t>(cell->Pages.size()) != pages) return;
    if (holds) {
      cell->PageCourante = p;
      break;
    }
    cell->MarqueTimer1 = cell->MarqueTimer2 = cell->MarqueTimer3 = 0;
  }
  LowerTarget(cell->MarqueTimer1, game.Timer, game.TimerCible1);
  LowerTarget(cell->MarqueTimer2, game.Timer2, game.TimerCible2);
  LowerTarget(cell->MarqueTimer3, game.Timer3, game.TimerCible3);
}

void SelectEventPage(int x, int y) { SelectEventPage(World, Game, x, y); }

namespace {

// Half the side of the refresh window, in half-cells.
constexpr int kRefreshReach = 26;

std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The source of a fixed picture: its frame column and row.
std::int32_t SourceX(const TEventPage& p) { return Clamp32(std::int64_t{p.X} + std::int64_t{p.W} * p.NumAnim); }
std::int32_t SourceY(const TEventPage& p) { return Clamp32(std::int64_t{p.Y} + std::int64_t{p.H} * p.Direction); }

bool ShowsPicture(const TEventPage& p) { return p.Visible && !p.Chipset.empty(); }

bool SameLook(const TEventPage& a, const TEventPage& b) {
  return a.Chipset == b.Chipset && a.W == b.W && a.H == b.H && a.TypeAnim == b.TypeAnim;
}

void KillAndForget(TEventCell& cell) {
  if (TSprite* s = cell.Sprite.get(); s && !s->IsDead) s->Kill();
  cell.Sprite = nullptr;
}

// Whether v lies within the window of half-width kRefreshReach around
// `centre` (half-cells), in cells; division truncates toward zero.
bool Within(int v, int centre) { return (centre - kRefreshReach) / 2 <= v && v <= (centre + kRefreshReach) / 2; }

// The sprite of cell (x, y) brought in line with its page after a change from `old`.
void AdaptSprite(TEventCell& cell, int x, int y, std::int32_t old) {
  const TEventPage* now = cell.CurrentPage();
  if (!now) return;
  // A cell that had no page selected has no page to compare with.
  const bool hadPage = old >= 0 && old < static_cast<std::int32_t>(cell.Pages.size());
  if (hadPage && SameLook(cell.Pages[static_cast<std::size_t>(old)], *now)) {
    if (!ShowsPicture(*now)) return KillAndForget(cell);
    if (auto* fixed = dynamic_cast<TFChar*>(cell.Sprite.get())) {
      if (now->TypeAnim == 0) fixed->SetSource(SourceX(*now), SourceY(*now));
      if (now->TypeAnim == 3) fixed->SetSource(now->X, now->Y);
    }
    return;
  }
  KillAndForget(cell);
  if (ShowsPicture(*now)) AddEventSprite(x, y);
}

void RefreshOnce(WorldState& world, GameState& game) {
  if (world.MapChangePending) return;
  const PlayerRecord& j = game.Joueur;
  const int viewX = j.CaseX - j.CentreX - View.ScrollX / 8;
  const int viewY = j.CaseY - j.CentreY - View.ScrollY / 8;
  // The grid is looked up afresh at every cell: a server answer let in
  // while a condition is evaluated may change it.
  for (int x = 0; x < world.EventGrid.Width(); ++x) {
    for (int y = 0; y < world.EventGrid.Height(); ++y) {
      TEventCell* cell = world.EventGrid.Find(x, y);
      if (!cell || !cell->HasPages()) continue;
      const bool inside = (Within(x, viewX) && Within(y, viewY)) || (Within(x, j.CaseX) && Within(y, j.CaseY));
      if (!inside) {
        cell->PageCourante = -1;
        continue;
      }
      const std::int32_t old = cell->PageCourante;
      if (cell->Pages.size() > 1) {
        SelectEventPage(world, game, x, y);
        cell = world.EventGrid.Find(x, y);
        if (!cell || !cell->HasPages()) continue;
      } else {
        cell->PageCourante = 0;
      }
      if (cell->PageCourante == old || !cell->Sprite) continue;
      AdaptSprite(*cell, x, y, old);
    }
  }
}

// A call made while one runs is carried out after it.
bool refreshing = false;
bool refreshAgain = false;

}  // namespace

void RefreshEvents() {
  if (refreshing) {
    refreshAgain = true;
    return;
  }
  struct Guard {
    Guard() { refreshing = true; }
    ~Guard() { refreshing = refreshAgain = false; }
  } guard;
  do {
    refreshAgain = false;
    RefreshOnce(World, Game);
  } while (refreshAgain);
}

void ShowEventSprites() {
  if (World.MapChangePending) return;
  const PlayerRecord& j = Game.Joueur;
  // The engine's window adds the scroll where the refresh subtracts it.
  const int vx = j.CaseX - j.CentreX + View.ScrollX / 8;
  const int vy = j.CaseY - j.CentreY + View.ScrollY / 8;
  for (int x = std::max(0, (vx - kRefreshReach) / 2); x <= (vx + kRefreshReach) / 2; ++x) {
    for (int y = std::max(0, (vy - kRefreshReach) / 2); y <= (vy + kRefreshReach) / 2; ++y) {
      TEventCell* cell = World.EventGrid.Find(x, y);
      if (!cell || !cell->HasPages()) continue;
      if (cell->PageCourante == -1) {
        SelectEventPage(x, y);
        cell = World.EventGrid.Find(x, y);
        if (!cell || !cell->HasPages()) continue;
      }
      const TEventPage* page = cell->CurrentPage();
      const bool shows = page && ShowsPicture(*page) && std::abs(2 * x - vx) < kRefreshReach &&
                         std::abs(2 * y - vy) < kRefreshReach;
      if (shows && !cell->Sprite) {
        AddEventSprite(x, y);
      } else if (!shows && cell->Sprite) {
        KillAndForget(*cell);
      }
    }
  }
}

TSprite* AddEventSprite(int x, int y) {
  TEventCell* cell = World.EventGrid.Find(x, y);
  if (!cell || !SpriteEngine) return nullptr;
  const TEventPage* page = cell->CurrentPage();
  if (!page || !ShowsPicture(*page)) return nullptr;
  // A copy: building a sprite may fetch its picture.
  const TEventPage p = *page;
  TSprite* sprite = nullptr;
  switch (p.TypeAnim) {
    case 0:
      sprite = new TFChar(p.Name, p.Chipset, SourceX(p), SourceY(p), p.W, p.H, 2 * x, 2 * y, p.Couche, p.Transparent);
      break;
    case 3:
      sprite = new TFChar(p.Name, p.Chipset, p.X, p.Y, p.W, p.H, 2 * x, 2 * y, p.Couche, p.Transparent);
      break;
    case 1:
    case 2:
    case 4:
      sprite = new TMChar(p.Name, "", "", p.Chipset, "", "", "", p.X, p.Y, p.W, p.H, 2 * x, 2 * y, x, y,
                          p.TypeAnim == 4 ? 2 : p.Direction, 0, p.Couche, 0, kSpriteMovingEvent, kPathNothing,
                          p.Vitesse, false);
      break;
    default:
      return nullptr;
  }
  SpriteEngine->AddSprite(sprite);
  if (p.Transparent && sprite->Image) SDL_SetAlpha(sprite->Image, SDL_SRCALPHA, 128);
  if (TEventCell* now = World.EventGrid.Find(x, y)) now->Sprite = sprite;
  return sprite;
}

}  // namespace qm
