/*
 * Chooses an event cell's current page by testing each page's condition lines in file order, then
 * pulls the game's three timer targets toward the cell's marks. Conditions and trigger-kind lines
 * are judged only through EventPageHooks. With no evaluator every condition holds; with no trigger
 * test no line is skipped.
 */
#include "client/world/event_pages.h"

namespace qm {

EventPageServices EventPageHooks;

namespace {

bool NamesTriggerKind(const std::string& line) {
  // With no hook this returns false, so the line is tested as a condition.
  return EventPageHooks.IsTriggerKind && EventPageHooks.IsTriggerKind(line);
}

bool Holds(int x, int y, const std::string& line) {
  return !EventPageHooks.EvaluateCondition || EventPageHooks.EvaluateCondition(x, y, line);
}

// A mark ahead of its timer and nearer than the target becomes the target.
void LowerTarget(std::uint32_t mark, std::int32_t timer, std::int32_t& target) {
  const auto t = static_cast<std::uint32_t>(timer);
  const auto cible = static_cast<std::uint32_t>(target);
  // Compared as unsigned, and 0 means no target. Example: timer 100, mark 150, target 200 gives
  // 150; a mark of 90 is behind the timer and is ignored.
  if (mark != 0 && mark > t && (cible == 0 || mark < cible)) target = static_cast<std::int32_t>(mark);
}

}  // namespace

void SelectEventPage(WorldState& world, GameState& game, int x, int y) {
  TEventCell* cell = world.EventGrid.Find(x, y);
  if (!cell || !cell->HasPages()) return;
  const auto pages = static_cast<std::int32_t>(cell->Pages.size());
  // A lone page is chosen without testing its conditions.
  if (pages == 1) {
    cell->PageCourante = 0;
    return;
  }
  // The last page is the default when no page holds.
  cell->PageCourante = pages - 1;
  cell->AReevaluer = 0;
  for (std::int32_t p = 0; p < pages; ++p) {
    const auto page = static_cast<std::size_t>(p);
    bool holds = true;
    for (std::size_t i = 0;; ++i) {
      // Each line is read afresh and copied: evaluating one may let a server
      // answer in that changes the grid under us.
      cell = world.EventGrid.Find(x, y);
      // If the cell vanished or its page count changed, the choice stops here and the timer
      // targets are left alone.
      if (!cell || static_cast<std::int32_t>(cell->Pages.size()) != pages) return;
      if (page >= cell->Conditions.size() || i >= cell->Conditions[page].size()) break;
      const std::string line = cell->Conditions[page][i];
      // Lines naming a trigger kind are not conditions and are passed over.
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
    // Marks are cleared after each failing page, so when no page holds all three end at 0 and no
    // target moves.
    cell->MarqueTimer1 = cell->MarqueTimer2 = cell->MarqueTimer3 = 0;
  }
  LowerTarget(cell->MarqueTimer1, game.Timer, game.TimerCible1);
  LowerTarget(cell->MarqueTimer2, game.Timer2, game.TimerCible2);
  LowerTarget(cell->MarqueTimer3, game.Timer3, game.TimerCible3);
}

// This form works on the global World and Game.
void SelectEventPage(int x, int y) { SelectEventPage(World, Game, x, y); }

void RefreshEvents() {}

TSprite* AddEventSprite(int, int) { return nullptr; }

}  // namespace qm
