#include "client/script/event_engine.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "client/graphics/character_sprites.h"
#include "client/graphics/event_moves.h"
#include "client/graphics/fixed_event_sprite.h"
#include "client/graphics/map_view.h"
#include "client/scene/event_pages.h"
#include "client/script/script_calls.h"
#include "client/script/script_interpreter.h"
#include "client/state/game_state.h"
#include "client/world/passability.h"
#include "client/world/world_state.h"

namespace qm {
namespace {

// Range of the engine's visit around the view centre v (half-cells).
constexpr int kReach = 26;

int Random(int n) { return GameClock(Game).Random(n); }

// A walking event may enter the cell: inside the map, passable tiles, no event.
bool EventMayEnter(int x, int y) {
  const TEventCell* cell = World.EventGrid.Find(x, y);
  return cell && !cell->HasPages() && TilesPassable(World, x, y);
}

// The map the run started on: a map load under a script replaces its grid.
struct GridMark {
  std::uint32_t loads = World.MapLoadCount;
  bool Same() const { return loads == World.MapLoadCount; }
};

void ExpireTimerMarks(int x, int y) {
  GameState& g = Game;
  struct Mark {
    std::uint32_t TEventCell::*mark;
    std::int32_t GameState::*timer;
    std::int32_t GameState::*target;
  };
  static constexpr Mark kMarks[] = {{&TEventCell::MarqueTimer1, &GameState::Timer, &GameState::TimerCible1},
                                    {&TEventCell::MarqueTimer2, &GameState::Timer2, &GameState::TimerCible2},
                                    {&TEventCell::MarqueTimer3, &GameState::Timer3, &GameState::TimerCible3}};
  for (const Mark& m : kMarks) {
    TEventCell* c = World.EventGrid.Find(x, y);
    if (!c) return;
    if (c->*m.mark != 0 && c->*m.mark < static_cast<std::uint32_t>(g.*m.timer)) {
      g.*m.target = 0;
      c->*m.mark = 0;
      RefreshPages();
    }
  }
}

// Creates or removes the cell's sprite as its page and place ask.
void KeepSprite(TEventCell& cell, const TEventPage& p, int x, int y, int vx, int vy) {
  const bool shows = p.Visible && !p.Chipset.empty() && std::abs(2 * x - vx) < kReach && std::abs(2 * y - vy) < kReach;
  if (shows && !cell.Sprite) {
    AddEventSprite(x, y);
  } else if (!shows && cell.Sprite) {
    if (!cell.Sprite->IsDead) cell.Sprite->Kill();
    cell.Sprite = nullptr;
  }
}

void Walk(int x, int y, int nx, int ny) { MarcheEvenement(World.EventGrid, x, y, nx, ny); }

void RandomWalker(TEventCell& cell, const TEventPage& p, int x, int y) {
  const int v = p.Vitesse;
  cell.CompteurPas += 1;
  if (v != 0 && cell.CompteurPas <= Random(20 / std::abs(v))) return;
  if (v >= 0) {
    static constexpr int kStep[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const int d = Random(4);
    const int nx = x + kStep[d][0], ny = y + kStep[d][1];
    if (EventMayEnter(nx, ny)) Walk(x, y, nx, ny);
  } else {
    // A jump: the tiles are not asked.
    const int nx = Random(World.EventGrid.Width() - 1), ny = Random(World.EventGrid.Height() - 1);
    const TEventCell* target = World.EventGrid.Find(nx, ny);
    if (target && !target->HasPages()) Walk(x, y, nx, ny);
  }
  if (TEventCell* here = World.EventGrid.Find(x, y)) here->CompteurPas = 0;
}

// A frame's source, kept to 32 bits: the sheet place of a map file's page
// may lie anywhere.
std::int32_t FrameSource(std::int32_t start, std::int16_t size, std::int32_t frame) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::int64_t{start} + std::int64_t{size} * frame, INT32_MIN, INT32_MAX));
}

// The frame count is Direction when it is above 0, else NumAnim when that
// is; NumAnim above 0 still lays the frames out in a row, else in a column.
void AnimateInPlace(TEventCell& cell, const TEventPage& p) {
  cell.CompteurPas += 1;
  const int frames = p.Direction > 0 ? p.Direction : (p.NumAnim > 0 ? p.NumAnim : 0);
  if (cell.CompteurPas >= frames) cell.CompteurPas = 0;
  auto* sprite = dynamic_cast<TFChar*>(cell.Sprite.get());
  if (!sprite) return;
  if (p.NumAnim > 0)
    sprite->SetSource(FrameSource(p.X, p.W, cell.CompteurPas), p.Y);
  else
    sprite->SetSource(p.X, FrameSource(p.Y, p.H, cell.CompteurPas));
}

void Follower(TEventCell& cell, const TEventPage& p, int x, int y) {
  const int v = p.Vitesse;
  cell.CompteurPas += 1;
  if (v != 0 && cell.CompteurPas <= 8 - v) return;
  const int px = RoundDiv32(Game.Joueur.CaseX * 16 + World.DecalagePasX);
  const int py = RoundDiv32(Game.Joueur.CaseY * 16 + World.DecalagePasY + 4);
  const int dx = std::abs(x - px), dy = std::abs(y - py);
  if (dx == 0 && dy == 0) {
    DeclencheEvenement(kContactKind);
  } else if (dx + dy > p.Direction) {
    // Toward the player; level on an axis, the step goes to the larger coordinate.
    const int stepX = px < x ? -1 : 1, stepY = py < y ? -1 : 1;
    int nx = x, ny = y, ox = x, oy = y;
    if (dx >= dy) {
      nx += stepX;
      oy += stepY;
    } else {
      ny += stepY;
      ox += stepX;
    }
    if (EventMayEnter(nx, ny))
      Walk(x, y, nx, ny);
    else if (EventMayEnter(ox, oy))
      Walk(x, y, ox, oy);
  }
  if (TEventCell* here = World.EventGrid.Find(x, y)) here->CompteurPas = 0;
}

void MoveEvent(TEventCell& cell, const TEventPage& p, int x, int y) {
  if (Game.InDialogue && p.TypeAnim != 3) return;
  switch (p.TypeAnim) {
    case 2: RandomWalker(cell, p, x, y); break;
    case 3: AnimateInPlace(cell, p); break;
    case 4: Follower(cell, p, x, y); break;
    default: break;
  }
}

// Starts the page of the cell when one of its lines names an automatic kind.
// An event that has just walked away left the cell without pages: it starts,
// if at all, when the visit reaches the cell it walked to.
void AutomaticStart(int x, int y) {
  TEventCell* cell = World.EventGrid.Find(x, y);
  if (!cell || cell->PageCourante < 0 || cell->PageCourante >= static_cast<std::int32_t>(cell->Conditions.size()))
    return;
  const std::int32_t p = cell->PageCourante;
  if (ScriptBusy()) return;
  if (static_cast<std::int32_t>(cell->DejaLance.size()) <= p) cell->DejaLance.resize(static_cast<std::size_t>(p) + 1);
  bool start = false;
  for (const std::string& line : cell->Conditions[static_cast<std::size_t>(p)]) {
    if (World.VerrouAuto) break;
    if (line == kAutoKind || (line == kAutoOnceKind && cell->DejaLance[static_cast<std::size_t>(p)] == 0)) {
      start = true;
      World.VerrouAuto = true;
      CurrentScript.CurrentTrigger = line;
      cell->DejaLance[static_cast<std::size_t>(p)] = 1;
    }
  }
  if (start && p < static_cast<std::int32_t>(cell->Commandes.size()))
    StartScript(x, y, p, cell->Commandes[static_cast<std::size_t>(p)]);
  else if (start)
    StartScript(x, y, p, {});
}

}  // namespace

void GereEvenements(bool force) {
  GameState& g = Game;
  if (!force && g.PlayerDead) return;
  ReprendScript();

  const int vx = g.Joueur.CaseX - g.Joueur.CentreX + View.ScrollX / 8;
  const int vy = g.Joueur.CaseY - g.Joueur.CentreY + View.ScrollY / 8;
  const GridMark grid;
  for (int x = (vx - kReach) / 2; x <= (vx + kReach) / 2; ++x) {
    for (int y = (vy - kReach) / 2; y <= (vy + kReach) / 2; ++y) {
      // A map load under a script ends the run; a pending change skips the rest.
      if (!grid.Same() || World.MapChangePending) return;
      TEventCell* cell = World.EventGrid.Find(x, y);
      if (!cell || !cell->HasPages()) continue;
      if (cell->PageCourante == -1) SelectPage(x, y);
      if (!force) ExpireTimerMarks(x, y);
      if (!grid.Same()) return;
      cell = World.EventGrid.Find(x, y);
      if (!cell || !cell->HasPages()) continue;
      const TEventPage* page = cell->CurrentPage();
      if (!page) continue;
      const TEventPage p = *page;  // a move or a script may take the page away
      KeepSprite(*cell, p, x, y, vx, vy);
      if (cell->Sprite && force && !g.InputMode) MoveEvent(*cell, p, x, y);
      if (!grid.Same()) return;
      if (!g.PlayerDead && !World.MapChangePending && !g.InDialogue && !g.InputMode) AutomaticStart(x, y);
    }
  }
}

}  // namespace qm
