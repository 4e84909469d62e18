// Building the event grid of a freshly loaded map from its ".evn" pages and
// its ".ev0" script lines.
#pragma once

#include <string>
#include <vector>

#include "client/world/event_cell.h"
#include "client/world/map_files.h"

namespace qm {

// Frees every cell's pages, lists and sprite link and leaves the grid empty.
void ClearEventGrid(TEventGrid& grid);

// Sizes the grid to width x height cells and appends each page to its cell;
// a record on another cell than the record before it starts that cell afresh.
// MapFileError for a page whose cell lies outside the map.
void AddEventPages(TEventGrid& grid, int width, int height, const std::vector<TEventPage>& pages);

// Hands each script line to page p of cell (x, y): "CD" lines to its
// conditions, the others to its commands. MapFileError for a line that does
// not parse or names a cell or page that holds no event page.
void DistributeScriptLines(TEventGrid& grid, const std::vector<std::string>& lines);

}  // namespace qm
