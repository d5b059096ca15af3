/*
 * Checks the grid and nodes that path searches run on, using small maps drawn as text in which '#'
 * is blocked, '~' is sea and '.' is land. A grid built from tiles has flipY -1 and one built from
 * a terrain array has 1, which swaps up and down wherever neighbours are listed in a fixed order.
 * Exclusions, estimates and the boat are state laid over the cells, and they may lie outside the
 * grid. The direction lookups number the straight directions 1 to 4 as up, right, down, left, and
 * the diagonals 5 to 8 as up-left, up-right, down-left, down-right.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/ExpectError.h"
#include "vesk/world/AStarGrid.h"
#include "vesk/world/TerrainText.h"

namespace vesk {
namespace {

using vesktest::Cell;
using vesktest::CellOf;
using vesktest::CellsOf;
using vesktest::ExpectError;
using vesktest::Terrain;
using vesktest::TilesOf;

TEST(AStarGridTest, TileGridBlocksEmptyAndWallAndFlipsY) {
  Grid<TileType> tiles;
  tiles.SetSize(8, 1, TileType::Empty);
  const TileType kinds[] = {TileType::Empty,    TileType::Wall,      TileType::Hall,
                            TileType::Floor,    TileType::Door,      TileType::Item,
                            TileType::StairsUp, TileType::StairsDown};
  for (int x = 0; x < 8; ++x) tiles.SetItem(x, 0, kinds[x]);
  AStarGrid grid(tiles);
  EXPECT_EQ(grid.flipY(), -1);
  ASSERT_EQ(grid.GetNodes().size(), 8u);
  for (int x = 0; x < 8; ++x) {
    // Empty and Wall sit at x = 0 and 1 and are the only blocked kinds; doors, items and stairs
    // can be walked on.
    EXPECT_EQ(grid.GetNodeFromPosition(x, 0)->walkable(), x >= 2) << x;
    EXPECT_EQ(&grid.GetNodes()[static_cast<std::size_t>(x)], grid.GetNodeFromPosition(x, 0));
  }
}

TEST(AStarGridTest, TerrainArrayFillsRowByRowAndShortArraysMeanLand) {
  // Four values for six cells: (x, y) reads index x + y * 3, so (0, 1) gets the last value, at
  // index 3, while (1, 1) and (2, 1), at 4 and 5, find none and become land.
  const std::vector<MetaType> terrain = {MetaType::Block, MetaType::Sea, MetaType::None,
                                         MetaType::Sea};
  AStarGrid grid(3, 2, terrain);
  EXPECT_EQ(grid.flipY(), 1);
  EXPECT_EQ(grid.GetNodeFromPosition(0, 0)->Meta(), MetaType::Block);
  EXPECT_EQ(grid.GetNodeFromPosition(1, 0)->Meta(), MetaType::Sea);
  EXPECT_EQ(grid.GetNodeFromPosition(0, 1)->Meta(), MetaType::Sea);
  EXPECT_EQ(grid.GetNodeFromPosition(1, 1)->Meta(), MetaType::None);
  EXPECT_EQ(grid.GetNodeFromPosition(2, 1)->Meta(), MetaType::None);
  AStarGrid bare(2, 2, {});
  EXPECT_TRUE(bare.GetNodeFromPosition(1, 1)->walkable());
}

// Such grids have no nodes: every query answers "none" and no search can start.
TEST(AStarGridTest, GridsWithoutSizeHaveNoNodes) {
  // A tile grid whose size was never set reports -1 for both sides, and the search grid takes that
  // over.
  Grid<TileType> unset;
  AStarGrid fromTiles(unset);
  EXPECT_EQ(fromTiles.sizeX(), -1);
  EXPECT_EQ(fromTiles.sizeY(), -1);
  EXPECT_EQ(fromTiles.flipY(), -1);
  struct Case {
    int x, y;
  };
  const std::vector<MetaType> land(9, MetaType::None);
  // In the last row both sides are negative but their product is 4, so the sign of the product
  // alone does not tell that a grid is empty.
  for (const Case& c : std::vector<Case>{{0, 3}, {3, 0}, {3, -1}, {-2, -2}}) {
    SCOPED_TRACE(std::to_string(c.x) + " x " + std::to_string(c.y));
    AStarGrid sized(c.x, c.y, land);
    EXPECT_EQ(sized.sizeX(), c.x);
    EXPECT_EQ(sized.sizeY(), c.y);
    for (AStarGrid* grid : {&fromTiles, &sized}) {
      EXPECT_TRUE(grid->GetNodes().empty());
      EXPECT_EQ(grid->GetNodeFromPosition(0, 0), nullptr);
      EXPECT_TRUE(grid->GetNearbyWalkableNode(0, 0).empty());
      EXPECT_TRUE(grid->GetNearbyWalkableNode4(0, 0).empty());
      EXPECT_EQ(grid->GetNearbyWalkableNodeByDir(0, 0, 1), nullptr);
      EXPECT_EQ(grid->GetUnwalkableNodeByDir(0, 0, 2), nullptr);
      EXPECT_EQ(grid->GetUnwalkableNodeByDir(0, 0, 5), nullptr);
      grid->SetBoatVisible(true);
      EXPECT_EQ(grid->GetBoatNode(), nullptr);
      // Excluding a cell needs no node, so it is recorded even here.
      grid->AddExcept(0, 0);
      EXPECT_TRUE(grid->IsExcept(0, 0));
    }
  }
}

TEST(AStarGridTest, NodesOutsideAreNull) {
  AStarGrid grid = Terrain({"..", ".."});
  // One cell beyond each side. The range has to be checked for each coordinate: (2, 0) would
  // otherwise give index 2, which is the node of (0, 1).
  for (const Cell& c : std::vector<Cell>{{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
    EXPECT_EQ(grid.GetNodeFromPosition(c.x, c.y), nullptr);
  }
}

TEST(AStarGridTest, ConnectionsComeLeftUpDownRightWithoutExcludedCells) {
  AStarGrid flat = Terrain({"...", ".#.", "..."});
  // The centre is itself blocked and still gets its four connections; the kind of the starting
  // cell does not matter here.
  Node& centre = *flat.GetNodeFromPosition(1, 1);
  EXPECT_EQ(CellsOf(flat.GetConnections(centre)),
            (std::vector<Cell>{{0, 1}, {1, 0}, {1, 2}, {2, 1}}));
  AStarGrid tiles(TilesOf({"...", "...", "..."}));
  // With flipY -1 up means a larger y, so (1, 2) now comes before (1, 0), while left stays first
  // and right last.
  EXPECT_EQ(CellsOf(tiles.GetConnections(*tiles.GetNodeFromPosition(1, 1))),
            (std::vector<Cell>{{0, 1}, {1, 2}, {1, 0}, {2, 1}}));
  flat.AddExcept(1, 0);
  EXPECT_TRUE(flat.IsExcept(1, 0));
  EXPECT_EQ(CellsOf(flat.GetConnections(centre)), (std::vector<Cell>{{0, 1}, {1, 2}, {2, 1}}));
  // The corner has only two neighbours inside the grid, and (1, 0) is excluded at this point.
  EXPECT_EQ(CellsOf(flat.GetConnections(*flat.GetNodeFromPosition(0, 0))),
            (std::vector<Cell>{{0, 1}}));
  flat.RemoveExcept(1, 0);
  EXPECT_FALSE(flat.IsExcept(1, 0));
  EXPECT_EQ(flat.GetConnections(centre).size(), 4u);
}

// Recorded like any other cell; the cells inside stay as they were.
TEST(AStarGridTest, ExclusionsAndEstimatesOutsideTheGrid) {
  AStarGrid grid = Terrain({"..", ".."});
  EXPECT_FALSE(grid.IsExcept(5, 5));
  EXPECT_FALSE(grid.IsEstimated(-1, 0));
  EXPECT_EQ(grid.GetEstimateValue(-1, 0), 0);
  // Removing a cell that was never excluded is allowed and changes nothing.
  grid.RemoveExcept(9, 9);

  struct Case {
    int x, y;
  };
  for (const Case& c : std::vector<Case>{{2, 0}, {0, -1}, {-1, 1}, {1, 2}, {100, -100}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    grid.AddExcept(c.x, c.y);
    EXPECT_TRUE(grid.IsExcept(c.x, c.y));
    grid.AddEstimate(c.x, c.y, 4);
    // The second estimate is ignored, outside the grid as well as inside.
    grid.AddEstimate(c.x, c.y, 9);
    EXPECT_TRUE(grid.IsEstimated(c.x, c.y));
    EXPECT_EQ(grid.GetEstimateValue(c.x, c.y), 4);
  }
  // (2, 0) and (0, 2) are other cells than (0, 1) or (1, 0) of a 2 x 2 grid.
  for (int x = 0; x < 2; ++x) {
    for (int y = 0; y < 2; ++y) {
      EXPECT_FALSE(grid.IsExcept(x, y)) << x << "," << y;
      EXPECT_FALSE(grid.IsEstimated(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(grid.GetConnections(*grid.GetNodeFromPosition(0, 0)).size(), 2u);
  // Takes back only the cell named; the other outside cells stay excluded.
  grid.RemoveExcept(0, -1);
  EXPECT_FALSE(grid.IsExcept(0, -1));
  EXPECT_TRUE(grid.IsExcept(2, 0));
}

TEST(AStarGridTest, FirstEstimateStays) {
  AStarGrid grid = Terrain({"..", ".."});
  EXPECT_FALSE(grid.IsEstimated(1, 1));
  grid.AddEstimate(1, 1, 7);
  // The second call is dropped, neither replacing 7 nor taking the lower value; changing a fixed
  // cost takes more than another AddEstimate.
  grid.AddEstimate(1, 1, 2);
  EXPECT_TRUE(grid.IsEstimated(1, 1));
  EXPECT_EQ(grid.GetEstimateValue(1, 1), 7);
  EXPECT_FALSE(grid.IsEstimated(0, 1));
}

TEST(AStarGridTest, NearbyWalkableNodesComeInRings) {
  AStarGrid grid = Terrain({
      ".........",
      ".#######.",
      ".#.....#.",
      ".#.###.#.",
      ".#.#.#.#.",
      ".#.###.#.",
      ".#.....#.",
      ".#######.",
      ".........",
  });
  // This variant looks only at the four adjacent cells, which are all blocked here, and does not
  // go on to wider rings.
  EXPECT_TRUE(grid.GetNearbyWalkableNode4(4, 4).empty());
  // Ring 2 holds the first walkable cells, in the fixed offset order.
  EXPECT_EQ(CellsOf(grid.GetNearbyWalkableNode(4, 4)),
            (std::vector<Cell>{{4, 6}, {4, 2}, {2, 4}, {6, 4}, {2, 6}, {6, 6}, {2, 2}, {6, 2}}));
  // Above and to the left of (2, 2) is wall, which leaves the cell below and then the one to the
  // right.
  EXPECT_EQ(CellsOf(grid.GetNearbyWalkableNode4(2, 2)), (std::vector<Cell>{{2, 3}, {3, 2}}));

  AStarGrid boxedIn = Terrain({
      "#########",
      "#########",
      "#########",
      "#########",
      "####.####",
      "#########",
      "#########",
      "#########",
      "#########",
  });
  // The start cell is walkable but does not count as near itself, so the list is empty when
  // nothing else is open.
  EXPECT_TRUE(boxedIn.GetNearbyWalkableNode(4, 4).empty());
  AStarGrid tiles(TilesOf({"...", "...", "..."}));
  // With flipY -1 the vertical pair changes places: the cell at y - 1 comes first, whereas on
  // terrain grids it is the one at y + 1.
  EXPECT_EQ(CellsOf(tiles.GetNearbyWalkableNode4(1, 1)),
            (std::vector<Cell>{{1, 0}, {1, 2}, {0, 1}, {2, 1}}));
}

// The result is the cell one would come from when moving in that direction: direction 1 is up, so
// from (1, 1) it gives (1, 2), the cell below. Numbers outside 1 to 8 do not move and give the
// cell itself.
TEST(AStarGridTest, NearbyNodeByDirectionStepsAgainstTheDirection) {
  AStarGrid grid = Terrain({"...", ".~.", "#.."});
  struct Case {
    int dir;
    std::optional<Cell> cell;
  };
  const std::vector<Case> cases = {
      {1, Cell{1, 2}}, {2, Cell{0, 1}}, {3, Cell{1, 0}},
      {4, Cell{2, 1}}, {5, Cell{2, 2}}, {6, std::nullopt},  // (0, 2) is blocked
      {7, Cell{2, 0}}, {8, Cell{0, 0}}, {0, Cell{1, 1}},    // sea counts
      {9, Cell{1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellOf(grid.GetNearbyWalkableNodeByDir(1, 1, c.dir)), c.cell) << "dir " << c.dir;
  }
  EXPECT_EQ(grid.GetNearbyWalkableNodeByDir(0, 0, 4), grid.GetNodeFromPosition(1, 0));
  // Direction 2 is right, so the step goes left to (-1, 0), outside the grid.
  EXPECT_EQ(grid.GetNearbyWalkableNodeByDir(0, 0, 2), nullptr);
}

// Straight directions scan cell by cell until the ground stops suiting the walker, whose kind is
// that of the start cell, and return the cell that stopped them, or the last one inside the grid.
// Diagonals look one step ahead only: D is the corner cell, H the neighbour along x and V the one
// along y.
TEST(AStarGridTest, UnwalkableNodeByDirectionScansToTheFirstStop) {
  AStarGrid grid = Terrain({
      "......",
      "..~~#.",
      "......",
      ".#....",
  });
  struct Case {
    int x, y, dir;
    std::optional<Cell> cell;
  };
  const std::vector<Case> cases = {
      {0, 1, 2, Cell{2, 1}},     // land walker stops at the sea
      {2, 1, 2, Cell{4, 1}},     // sea walker crosses the sea, stops at the block
      {5, 1, 4, Cell{4, 1}},     // blocked cell is returned
      {0, 0, 2, Cell{5, 0}},     // edge: the last cell inside
      {1, 0, 3, Cell{1, 3}},     // down to the blocked cell
      {0, 2, 1, Cell{0, 0}},     // up to the edge
      {0, 0, 4, Cell{0, 0}},     // already at the edge
      {-3, 0, 4, std::nullopt},  // outside, moving further out
      {3, 3, 0, std::nullopt},   // not a direction
      {3, 3, 9, std::nullopt},
      // Diagonals: the corner when a side is passable, else a passable side.
      {0, 2, 8, Cell{0, 3}},    // D blocked: V passable
      {3, 2, 5, Cell{2, 2}},    // D and V sea, not passable on land: H
      {4, 2, 5, Cell{3, 2}},    // D sea, V blocked: H
      {0, 0, 5, std::nullopt},  // V outside
      {1, 2, 7, Cell{0, 3}},    // D passable, H (0, 2) passable
      {2, 1, 6, Cell{3, 0}},    // sea walker: D land counts as walkable
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellOf(grid.GetUnwalkableNodeByDir(c.x, c.y, c.dir)), c.cell)
        << c.x << "," << c.y << " dir " << c.dir;
  }
  AStarGrid diagonal = Terrain({
      ".#",
      "#.",
  });
  // The corner (1, 1) is open, but (1, 0) and (0, 1) are both blocked, and a diagonal needs a
  // passable side.
  EXPECT_EQ(diagonal.GetUnwalkableNodeByDir(0, 0, 8), nullptr);  // both sides blocked
}

TEST(AStarGridTest, BoatAndPolygonsWithoutAnIndex) {
  AStarGrid grid = Terrain({"..", "~~"});
  grid.SetBoatX(1);
  grid.SetBoatY(1);
  // The position alone is not enough: the boat has no node until it is made visible.
  EXPECT_EQ(grid.GetBoatNode(), nullptr);
  grid.SetBoatVisible(true);
  EXPECT_EQ(grid.GetBoatNode(), grid.GetNodeFromPosition(1, 1));
  grid.SetBoatX(7);
  // Still visible, but x = 7 lies outside the 2 x 2 grid, so the answer is null.
  EXPECT_EQ(grid.GetBoatNode(), nullptr);
  EXPECT_FALSE(grid.IsPolygonValid());
  EXPECT_EQ(grid.PolygonIdOf(0, 0), "");
  // Without an index every id counts as blocked, and no connection between polygons is found.
  EXPECT_EQ(grid.PolygonTypeOf("any"), MetaType::Block);
  EXPECT_EQ(grid.GetConnectionPolygons(0, 0, 1, 1), std::nullopt);
}

TEST(NodeTest, TerrainFlagsAndCosts) {
  struct Case {
    MetaType meta;
    bool walkable, sea;
    int cost;
  };
  for (const Case& c : std::vector<Case>{{MetaType::None, true, false, 0},
                                         {MetaType::Block, false, false, 1},
                                         {MetaType::Sea, true, true, 0}}) {
    // The cost is 1 for a blocked node and 0 for land and sea alike.
    Node node(1, 2, c.meta);
    EXPECT_EQ(node.walkable(), c.walkable);
    EXPECT_EQ(node.sea(), c.sea);
    EXPECT_EQ(node.cost(), c.cost);
    EXPECT_EQ(node.defaultCanWalk(), c.walkable);
  }
  Node sea(3, 4, MetaType::Sea);
  sea.SetWalkable(false);
  EXPECT_EQ(sea.Meta(), MetaType::Block);
  // The default terrain is the one given at construction, and SetWalkable does not touch it.
  EXPECT_TRUE(sea.defaultCanWalk());
  EXPECT_EQ(sea.DefaultMeta(), MetaType::Sea);
  sea.SetWalkable(true);
  // Blocking and unblocking is therefore not a round trip for sea; only DefaultMeta still tells
  // what the cell was.
  EXPECT_EQ(sea.Meta(), MetaType::None);  // becomes land
  sea.gCost = 5;
  sea.hCost = 7;
  EXPECT_EQ(sea.fCost(), 12);
  sea.gCost = 2147483647;
  // 2147483647 + 7 is 2147483654, and taking off 2^32 leaves -2147483642.
  EXPECT_EQ(sea.fCost(), -2147483642);  // wraps like 32-bit script integers
  EXPECT_EQ(sea.ToString(), "x:3,y:4");
}

}  // namespace
}  // namespace vesk
