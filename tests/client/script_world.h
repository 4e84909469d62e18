// The script room over a map model held in the world, without a test
// framework (the tests and the fuzz targets share it): a model's tiles,
// passability and events become the current map, and the script room's
// globals go back to how the program starts.
#pragma once

#include <string>
#include <vector>

#include "client/graphics/character_view.h"
#include "client/graphics/event_moves.h"
#include "client/scene/event_pages.h"
#include "client/script/script_interpreter.h"
#include "client/script/vocabulary.h"
#include "client/state/frame_hooks.h"
#include "client/world/map_events.h"
#include "client/world/world_state.h"
#include "tests/tools/map_fixtures.h"

namespace qm::test {

// A page of the model on cell (x, y) with its condition and script lines.
inline PageFixture ScriptPage(int x, int y, std::vector<std::string> conditions, std::vector<std::string> commands,
                              const std::string& name = "Evenement") {
  PageFixture p;
  p.Name = name;
  p.CaseX = x;
  p.CaseY = y;
  p.Conditions = std::move(conditions);
  p.Commands = std::move(commands);
  return p;
}

// The model's tiles, tile-set passability and events become the current map.
inline void LoadMapModel(const MapModel& m) {
  const int w = m.Record.Largeur, h = m.Record.Hauteur;
  World.TileGrid.Resize(w, h);
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      const TileFixture& t = m.Tiles[static_cast<std::size_t>(x) * h + y];
      World.TileGrid(x, y) = TMapTile{t.Col1, t.Ligne1, t.Col2, t.Ligne2};
    }
  for (int plane = 0; plane < 2; ++plane) {
    World.ChipsetBlocks.Plane[plane].Resize(m.TileColumns, m.TileRows);
    for (int c = 0; c < m.TileColumns; ++c)
      for (int r = 0; r < m.TileRows; ++r)
        World.ChipsetBlocks.Plane[plane](c, r) = m.Blocks[static_cast<std::size_t>(plane) * m.TileColumns * m.TileRows +
                                                          static_cast<std::size_t>(c) * m.TileRows + r];
  }
  std::vector<TEventPage> pages;
  for (const PageFixture& f : m.Pages) {
    TEventPage p;
    p.Name = f.Name;
    p.Chipset = f.Chipset;
    p.CaseX = f.CaseX;
    p.CaseY = f.CaseY;
    p.X = f.X;
    p.Y = f.Y;
    p.Visible = f.Visible;
    p.Bloquant = f.Bloquant;
    p.Transparent = f.Transparent;
    p.Mobile = f.Mobile;
    p.TypeAnim = f.TypeAnim;
    p.Direction = f.Direction;
    p.Vitesse = f.Vitesse;
    p.W = f.W;
    p.H = f.H;
    p.Couche = f.Couche;
    p.NumAnim = f.NumAnim;
    pages.push_back(p);
  }
  ClearEventGrid(World.EventGrid);
  AddEventPages(World.EventGrid, w, h, pages);
  DistributeScriptLines(World.EventGrid, ScriptLines(m));
}


// A plain 40 x 40 map with these pages.
inline void LoadPlainMap(const std::vector<PageFixture>& pages) {
  MapModel m = PlainMapModel("Essai", 40, 40);
  m.Pages = pages;
  LoadMapModel(m);
}

// The script room's globals back to how the program starts.
inline void ResetScriptRoom() {
  ClearEventGrid(World.EventGrid);
  ResetScriptState();
  ScriptHooks = ScriptServices{};
  EventPageHooks = EventPageServices{};
  EventMoves = EventMoveServices{};
  CharacterHooks = CharacterServices{};
  FreeVocabularies();
}

}  // namespace qm::test
