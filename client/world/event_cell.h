// The events of the current map: one cell of the event grid per map cell,
// holding the event's pages (none = no event), the current page, the pages'
// condition lines and scripts, and the event's sprite.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/sprites/sprite_engine.h"
#include "client/world/map_grid.h"
#include "client/world/map_records.h"

namespace qm {

struct TEventCell {
  std::vector<TEventPage> Pages;  // file order; empty = no event on the cell
  std::int32_t PageCourante = -1;  // -1 = not selected yet
  // Values of Timer, Timer2, Timer3 at which the pages are looked at again; 0 = none.
  std::uint32_t MarqueTimer1 = 0, MarqueTimer2 = 0, MarqueTimer3 = 0;
  std::vector<std::uint8_t> DejaLance;  // per page: its run-once script has run this visit
  std::uint8_t AReevaluer = 0;  // the page depends on facing or the event's cell
  std::int32_t CompteurPas = 0;  // forced engine runs since the event last stepped
  std::vector<std::vector<std::string>> Conditions;  // per page: its condition lines
  std::vector<std::vector<std::string>> Commandes;   // per page: its script lines
  SpriteRef<TSprite> Sprite;  // reads as none once the engine released it

  bool HasPages() const { return !Pages.empty(); }
  // The current page, or null when none is selected or the index is off.
  const TEventPage* CurrentPage() const {
    if (PageCourante < 0 || PageCourante >= static_cast<std::int32_t>(Pages.size())) return nullptr;
    return &Pages[static_cast<std::size_t>(PageCourante)];
  }
  TEventPage* CurrentPage() {
    if (PageCourante < 0 || PageCourante >= static_cast<std::int32_t>(Pages.size())) return nullptr;
    return &Pages[static_cast<std::size_t>(PageCourante)];
  }
};

using TEventGrid = Grid2D<TEventCell>;

}  // namespace qm
