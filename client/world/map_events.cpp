/*
 * Fills a map's event grid in two passes. AddEventPages gives each cell its pages, with one empty
 * condition list and one command list per page. DistributeScriptLines then files each parsed
 * script line into the list of the page it names, so the pages must be added first. A page outside
 * the map, or a script line for a cell with no pages or a page past its count, raises
 * MapFileError.
 */
#include "client/world/map_events.h"

namespace qm {

void ClearEventGrid(TEventGrid& grid) { grid.Clear(); }

void AddEventPages(TEventGrid& grid, int width, int height, const std::vector<TEventPage>& pages) {
  grid.Resize(width, height);
  bool first = true;
  std::int32_t prevX = 0, prevY = 0;
  for (const TEventPage& page : pages) {
    TEventCell* cell = grid.Find(page.CaseX, page.CaseY);
    if (!cell) {
      throw MapFileError("Evenement hors de la carte : " + std::to_string(page.CaseX) + "," +
                         std::to_string(page.CaseY));
    }
    // Only a cell reached from a different cell is reset, so pages at (1,1), (1,1), (2,0) give
    // cell (1,1) two pages. A cell that comes back after another cell loses the pages it had.
    if (first || page.CaseX != prevX || page.CaseY != prevY) {
      *cell = TEventCell{};
      first = false;
      prevX = page.CaseX;
      prevY = page.CaseY;
    }
    cell->Pages.push_back(page);
    // Every new page resets all the cell's run flags to 0, one flag per page.
    cell->DejaLance.assign(cell->Pages.size(), 0);
    cell->Conditions.emplace_back();
    cell->Commandes.emplace_back();
  }
}

void DistributeScriptLines(TEventGrid& grid, const std::vector<std::string>& lines) {
  for (const std::string& text : lines) {
    ScriptLine line = ParseScriptLine(text);
    TEventCell* cell = grid.Find(line.X, line.Y);
    if (!cell || !cell->HasPages()) {
      throw MapFileError("Ligne de script sans evenement : " + std::to_string(line.X) + "," +
                         std::to_string(line.Y));
    }
    if (line.Page < 0 || line.Page >= static_cast<std::int32_t>(cell->Pages.size())) {
      throw MapFileError("Ligne de script pour une page absente : " + std::to_string(line.X) + "," +
                         std::to_string(line.Y) + "," + std::to_string(line.Page));
    }
    auto& list = line.Condition ? cell->Conditions : cell->Commandes;
    list[static_cast<std::size_t>(line.Page)].push_back(std::move(line.Text));
  }
}

}  // namespace qm
