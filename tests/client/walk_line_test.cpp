// Walking on small grids: which cells can be entered (tile layers, events,
// the map's edges, tiles outside the tile set) and the straight walk from the
// player to a target, with the probe offsets of the arrow keys.
#include <gtest/gtest.h>

#include "client/world/passability.h"

namespace qm {
namespace {

// A 6 x 5 map on a 2 x 2 tile set. Ground tile (2, 1) blocks, upper tile
// (1, 2) blocks, everything else passes.
//
//   y\x  0   1   2   3   4   5
//   0    .   .   .   .   E   .      E  blocking event, layer 0
//   1    c   .   .   .   .   .      c  blocking event on layer 2
//   2    .   .   .   #   .   .      #  blocked ground
//   3    .   .   .   .   .   s      s  blocking event, no page selected
//   4    .   u   h   .   .   .      u  blocked upper tile; h hidden blocking page
class MapWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.TileGrid.Resize(6, 5);
    for (auto& t : world.TileGrid.Cells()) t = TMapTile{1, 1, 0, 0};
    world.TileGrid(3, 2).Col1 = 2;
    world.TileGrid(1, 4) = TMapTile{1, 1, 1, 2};
    for (auto& plane : world.ChipsetBlocks.Plane) {
      plane.Resize(2, 2);
      for (auto& b : plane.Cells()) b = 1;
    }
    world.ChipsetBlocks.Plane[0](1, 0) = 0;
    world.ChipsetBlocks.Plane[1](0, 1) = 0;
    world.EventGrid.Resize(6, 5);
    Event(4, 0, true, 0, 0);
    Event(0, 1, true, 2, 0);
    Event(5, 3, true, 0, -1);
    Event(2, 4, true, 0, 0).Pages[0].Visible = false;
  }
  TEventCell& Event(int x, int y, bool blocks, int couche, int current) {
    TEventCell& c = world.EventGrid(x, y);
    TEventPage p;
    p.Bloquant = blocks;
    p.Couche = static_cast<std::int16_t>(couche);
    c.Pages = {p};
    c.PageCourante = current;
    return c;
  }
  // The player standing on cell (x, y): half-cells 2x, 2y.
  static WalkOrigin At(int x, int y) {
    WalkOrigin o;
    o.CaseX = 2 * x;
    o.CaseY = 2 * y;
    return o;
  }
  WorldState world;
};

TEST(RoundDiv32, ExactHalvesGoUp) {
  struct Case {
    int n, expected;
  } cases[] = {{0, 0}, {15, 0}, {16, 1}, {17, 1}, {48, 2}, {-15, 0}, {-16, 0}, {-17, -1}, {-48, -1}, {-49, -2}, {56, 2}};
  for (const auto& c : cases) EXPECT_EQ(RoundDiv32(c.n), c.expected) << c.n;
}

TEST_F(MapWalkTest, CellsThatCanBeEntered) {
  struct Case {
    int c, r;
    bool enterable;
    const char* why;
  } cases[] = {
      {0, 0, true, "plain ground"},
      {3, 2, false, "blocked ground tile"},
      {1, 4, false, "blocked upper tile"},
      {4, 0, false, "blocking event"},
      {0, 1, true, "a blocking event on layer 2 never blocks"},
      {5, 3, true, "no page selected"},
      {2, 4, false, "a hidden page blocks all the same"},
      {-1, 0, false, "left of the map"},
      {6, 0, false, "right of the map"},
      {0, -1, false, "above the map"},
      {0, 5, false, "below the map"},
  };
  for (const auto& c : cases) EXPECT_EQ(CellEnterable(world, c.c, c.r), c.enterable) << c.why;

  // Tiles the tile set does not have are never passable; no tile is.
  world.TileGrid(0, 0) = TMapTile{3, 1, 0, 0};
  EXPECT_FALSE(CellEnterable(world, 0, 0));
  world.TileGrid(0, 0) = TMapTile{1, 0, 0, 0};
  EXPECT_FALSE(CellEnterable(world, 0, 0));
  world.TileGrid(0, 0) = TMapTile{1, 1, 2, 7};
  EXPECT_FALSE(CellEnterable(world, 0, 0));
  world.TileGrid(0, 0) = TMapTile{0, 0, 0, 99};  // no ground, no upper tile
  EXPECT_TRUE(CellEnterable(world, 0, 0));
  world.TileGrid(0, 0) = TMapTile{-4, 50, 0, 0};
  EXPECT_TRUE(CellEnterable(world, 0, 0));
  // A tile set that did not load: nothing is passable.
  world.ChipsetBlocks = TChipsetBlocks{};
  EXPECT_FALSE(CellEnterable(world, 1, 1));
}

TEST_F(MapWalkTest, EventCellBlocking) {
  EXPECT_TRUE(EventCellBlocking(world.EventGrid, 4, 0));
  EXPECT_TRUE(EventCellBlocking(world.EventGrid, 0, 1));  // its own flag, whatever the layer
  EXPECT_FALSE(EventCellBlocking(world.EventGrid, 5, 3));  // page -1
  EXPECT_FALSE(EventCellBlocking(world.EventGrid, 1, 1));  // no event
  EXPECT_FALSE(EventCellBlocking(world.EventGrid, -1, 0));
  EXPECT_FALSE(EventCellBlocking(world.EventGrid, 6, 4));
  world.EventGrid(4, 0).PageCourante = 3;  // past the page list
  EXPECT_FALSE(EventCellBlocking(world.EventGrid, 4, 0));
}

TEST_F(MapWalkTest, StraightWalksTable) {
  struct Case {
    const char* what;
    int fromX, fromY;  // the player's cell
    int tx, ty;        // the target in half-cells
    bool walkable;
  } cases[] = {
      {"target in the start cell", 2, 2, 5, 5, true},
      {"up the column", 2, 2, 4, 0, true},
      {"into the blocked ground", 2, 2, 10, 4, false},
      {"onto the blocking event", 2, 0, 8, 0, false},
      {"past the layer-2 event", 2, 2, 0, 2, true},
      {"to the event without a page", 4, 3, 10, 6, true},
      // Diagonal: x moves first on ties, so (3, 2) is met.
      {"diagonal through the blocked cell", 2, 2, 8, 8, false},
      {"diagonal the other way round", 2, 2, 0, 0, true},
      {"along the bottom edge", 5, 4, 6, 8, true},
      {"over the hidden blocking page", 3, 4, 0, 8, false},
      // The map's edges: a target outside is never reached.
      {"off the right edge", 4, 3, 12, 6, false},
      {"off the left edge", 0, 0, -2, 0, false},
      {"off the bottom edge", 0, 3, 0, 10, false},
      // -1 div 2 is 0: a half-cell of -1 lies in column 0.
      {"half-cell -1 is column 0", 1, 0, -1, 0, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LineWalkable(world, At(c.fromX, c.fromY), c.tx, c.ty), c.walkable) << c.what;
  }
}

TEST_F(MapWalkTest, ProbeOffsetsOfTheArrowKeys) {
  // Player on half-cell (5, 5). By default the probe lies 8 left and 4 down:
  // round((80 - 8) / 32) = 2, round((80 + 4) / 32) = 3, start (2, 3). The
  // start cell is never tested, so blocking it changes nothing; the walk to
  // cell (3, 3) is one free step.
  WalkOrigin o;
  o.CaseX = 5;
  o.CaseY = 5;
  world.TileGrid(2, 3).Col1 = 2;
  EXPECT_TRUE(LineWalkable(world, o, 6, 6));
  // Up held: dy = +8, round(88 / 32) = 3, the same start.
  o.Up = true;
  EXPECT_TRUE(LineWalkable(world, o, 6, 6));
  // Down and Up held: Up is tested last and wins.
  o.Down = true;
  EXPECT_TRUE(LineWalkable(world, o, 6, 6));
  // Down alone: dy = -8, round(72 / 32) = 2, start (2, 2); on the tie x moves
  // first, into (3, 2), which blocks.
  o.Up = false;
  EXPECT_FALSE(LineWalkable(world, o, 6, 6));

  // Half-cell (5, 4). Left and right both held: left is tested later and
  // wins (dx = +8, round(88 / 32) = 3): start (3, 2), blocked but not tested,
  // then (4, 2), free.
  WalkOrigin lr;
  lr.CaseX = 5;
  lr.CaseY = 4;
  lr.Left = lr.Right = true;
  EXPECT_TRUE(LineWalkable(world, lr, 8, 4));
  // Right alone: dx = -8, start (2, 2): the walk crosses (3, 2).
  lr.Left = false;
  EXPECT_FALSE(LineWalkable(world, lr, 8, 4));
}

TEST_F(MapWalkTest, WalkingOffsetsShiftTheStart) {
  // Cell (2, 2) with a step of +8 under way: round((64 + 8 - 8) / 32) = 2,
  // so the walk to (4, 2) still crosses (3, 2).
  WalkOrigin o = At(2, 2);
  o.DecalagePasX = 8;
  EXPECT_FALSE(LineWalkable(world, o, 8, 4));
  // Half-cell 6 with a step of -8: (96 - 8 - 8) / 32 = 2.5 rounds up to 3;
  // the walk starts on (3, 2) and only (4, 2) is tested.
  o.CaseX = 6;
  o.DecalagePasX = -8;
  EXPECT_TRUE(LineWalkable(world, o, 8, 4));
  // One pixel less and it starts on (2, 2).
  o.DecalagePasX = -9;
  EXPECT_FALSE(LineWalkable(world, o, 8, 4));
}

}  // namespace
}  // namespace qm
