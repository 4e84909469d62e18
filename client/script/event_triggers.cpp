#include <string>

#include "client/graphics/character_sprites.h"
#include "client/script/event_engine.h"
#include "client/script/script_calls.h"
#include "client/script/script_interpreter.h"
#include "client/state/game_state.h"
#include "client/state/key_state.h"
#include "client/world/passability.h"
#include "client/world/world_state.h"

namespace qm {
namespace {

// The cell the player stands on, with the probe offsets of the held arrows.
void ProbeCell(const GameState& g, int& cx, int& cy) {
  int dx = 0, dy = 4;
  if (KeyHeld(g, g.Settings.KRIGHT)) dx = 8;
  if (KeyHeld(g, g.Settings.KLEFT)) dx = -8;
  if (KeyHeld(g, g.Settings.KDOWN)) dy = 8;
  if (KeyHeld(g, g.Settings.KUP)) dy = -8;
  cx = RoundDiv32(g.Joueur.CaseX * 16 + World.DecalagePasX + dx);
  cy = RoundDiv32(g.Joueur.CaseY * 16 + World.DecalagePasY + dy);
}

// The cell's current page after the re-selection it asks for.
const TEventPage* ReselectedPage(int x, int y) {
  TEventCell* cell = World.EventGrid.Find(x, y);
  if (!cell || !cell->HasPages()) return nullptr;
  if (cell->AReevaluer || cell->PageCourante < 0) SelectPage(x, y);
  cell = World.EventGrid.Find(x, y);
  return cell ? cell->CurrentPage() : nullptr;
}

bool Qualifies(int x, int y, const std::string& kind) {
  const TEventPage* page = ReselectedPage(x, y);
  if (!page || !page->Visible) return false;
  const TEventCell& cell = World.EventGrid(x, y);
  if (cell.PageCourante >= static_cast<std::int32_t>(cell.Conditions.size())) return false;
  for (const std::string& c : cell.Conditions[static_cast<std::size_t>(cell.PageCourante)])
    if (c.find(kind) != std::string::npos) return true;
  return false;
}

// Runs the page's script once per condition line equal to the kind; the
// scripts after the first start only if the one before has ended.
bool StartMatching(int x, int y, const std::string& kind, bool face) {
  const TEventCell* cell = World.EventGrid.Find(x, y);
  if (!cell || cell->PageCourante < 0 || cell->PageCourante >= static_cast<std::int32_t>(cell->Conditions.size()))
    return false;
  const std::int32_t p = cell->PageCourante;
  const auto conditions = cell->Conditions[static_cast<std::size_t>(p)];
  const auto lines = std::make_shared<const std::vector<std::string>>(
      p < static_cast<std::int32_t>(cell->Commandes.size()) ? cell->Commandes[static_cast<std::size_t>(p)]
                                                           : std::vector<std::string>());
  bool started = false;
  for (const std::string& c : conditions) {
    if (c != kind || ScriptBusy()) continue;
    if (face) {
      if (const TEventCell* now = World.EventGrid.Find(x, y)) {
        if (auto* m = dynamic_cast<TMChar*>(now->Sprite.get()); m && m->ID == kSpriteMovingEvent)
          m->Direction = (Game.Joueur.Direction + 2) % 4;
      }
    }
    CurrentScript.CurrentTrigger = kind;
    ExecuteScript(x, y, p, lines, 0);
    started = true;
  }
  return started;
}

bool ButtonOrAttack(const std::string& kind, int cx, int cy) {
  int sx = 0, sy = 0;
  switch (Game.Joueur.Direction) {
    case 0: sy = -1; break;
    case 1: sx = 1; break;
    case 2: sy = 1; break;
    case 3: sx = -1; break;
    default: break;
  }
  const TEventGrid& grid = World.EventGrid;
  bool found = false;
  int fx = 0, fy = 0;
  // The farthest first: each qualifying cell nearer the player replaces it.
  for (int step = kind == kButtonKind ? 2 : 1; step >= 0; --step) {
    const int x = cx + sx * step, y = cy + sy * step;
    if (!grid.Contains(x, y)) continue;
    if (!Qualifies(x, y, kind)) continue;
    found = true;
    fx = x;
    fy = y;
  }
  return found && StartMatching(fx, fy, kind, true);
}

void Contact(int cx, int cy) {
  if (!ReselectedPage(cx, cy)) return;
  StartMatching(cx, cy, kContactKind, false);
}

}  // namespace

bool DeclencheEvenement(const std::string& kind) {
  if (World.MapChangePending || Game.YesNoOpen) return false;
  // One script at a time: a refused trigger leaves the running one alone.
  if (ScriptBusy()) return false;
  CurrentScript.CurrentTrigger = kind;
  int cx = 0, cy = 0;
  ProbeCell(Game, cx, cy);
  if (kind == kButtonKind || kind == kAttackKind) return ButtonOrAttack(kind, cx, cy);
  if (kind == kContactKind) Contact(cx, cy);
  return false;
}

}  // namespace qm
