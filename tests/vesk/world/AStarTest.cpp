/*
 * Runs AStar::FindPath and AStar::Estimate on small maps drawn as text, and checks the returned
 * cells, the costs left in the nodes and the refusals. Find turns two cells into nodes of one
 * grid, so that grid carries its blocked cells, boat, recorded estimates and node costs from one
 * search to the next, and tests that search twice depend on this. The plain tests search the bare
 * grid, while PolygonPathTest adds regions, where a way over the sea goes through the boat. A null
 * result means no way was found; an empty list means the start already is the target.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/ExpectError.h"
#include "vesk/world/AStar.h"
#include "vesk/world/RegionPolygons.h"
#include "vesk/world/TerrainText.h"

namespace vesk {
namespace {

using vesktest::Cell;
using vesktest::CellsOf;
using vesktest::ExpectError;
using vesktest::Terrain;
using vesktest::TilesOf;

// The cells leave out the start: (0, 0) to (2, 0) on open land gives (1, 0), (2, 0). The grid
// comes by reference because the search writes costs and parents into its nodes, and assertions
// read them there afterwards.
std::optional<std::vector<Cell>> Find(AStarGrid& grid, Cell from, Cell to, bool moveLast = false) {
  return CellsOf(AStar::FindPath(grid.GetNodeFromPosition(from.x, from.y),
                                 grid.GetNodeFromPosition(to.x, to.y), grid, moveLast));
}

// Each cell must be one horizontal or vertical step from the one before. `start` seeds the
// comparison because paths leave it out. An empty path passes, so callers check the last cell as
// well.
bool Contiguous(const std::vector<Cell>& path, Cell start) {
  Cell previous = start;
  for (const Cell& cell : path) {
    if (std::abs(cell.x - previous.x) + std::abs(cell.y - previous.y) != 1) return false;
    previous = cell;
  }
  return true;
}

TEST(AStarTest, PathToItselfIsEmpty) {
  AStarGrid grid = Terrain({"...", "..."});
  // The list is present but empty, which callers must keep apart from nullopt.
  EXPECT_EQ(Find(grid, {1, 1}, {1, 1}), std::vector<Cell>{});
}

TEST(AStarTest, BlockedOrUnreachableTargetGivesNull) {
  // (0, 0) is open but shut in by the blocks at (1, 0) and (0, 1), and (1, 0) is a block itself.
  // moveLast opens neither, since these blocks were there when the grid was built.
  AStarGrid grid = Terrain({".#..", "##..", "...."});
  for (bool moveLast : {false, true}) {
    EXPECT_EQ(Find(grid, {0, 2}, {1, 0}, moveLast), std::nullopt);
  }
  EXPECT_EQ(Find(grid, {3, 0}, {0, 0}), std::nullopt);
  EXPECT_EQ(Find(grid, {3, 0}, {0, 0}, true), std::nullopt);  // blocked from the start
}

TEST(AStarTest, TiesGoToTheLowerEstimateThenTheEarlierEntered) {
  // Two equal ways round the block: the first connection tried wins, and
  // which vertical neighbour comes first follows the map's orientation.
  const std::vector<std::string> map = {"...", ".#.", "..."};
  AStarGrid terrain = Terrain(map);
  EXPECT_EQ(Find(terrain, {0, 1}, {2, 1}), (std::vector<Cell>{{0, 0}, {1, 0}, {2, 0}, {2, 1}}));
  AStarGrid tiles(TilesOf(map));
  EXPECT_EQ(Find(tiles, {0, 1}, {2, 1}), (std::vector<Cell>{{0, 2}, {1, 2}, {2, 2}, {2, 1}}));
  // From (1, 1) both (0, 1) and (1, 0) have cost 1 and estimate 1, so the order of entry decides:
  // the neighbour with the lower x comes before the one with the lower y.
  AStarGrid open = Terrain({"..", ".."});
  EXPECT_EQ(Find(open, {1, 1}, {0, 0}), (std::vector<Cell>{{0, 1}, {0, 0}}));
}

TEST(AStarTest, SearchLeavesCostsAndParentsInTheNodes) {
  AStarGrid grid = Terrain({"....", "...."});
  ASSERT_TRUE(Find(grid, {0, 0}, {3, 0}).has_value());
  const Node& target = *grid.GetNodeFromPosition(3, 0);
  EXPECT_EQ(target.gCost, 3);
  EXPECT_EQ(target.hCost, 0);
  EXPECT_EQ(target.m_parent, grid.GetNodeFromPosition(2, 0));
  EXPECT_EQ(grid.GetNodeFromPosition(0, 0)->m_parent, nullptr);
  // (0, 1) is not on the path but was opened from the start, so it holds its own estimate to (3,
  // 0): 3 + 1 = 4.
  EXPECT_EQ(grid.GetNodeFromPosition(0, 1)->hCost, 4);

  // The start keeps its old cost, which shifts every cost of the next search.
  ASSERT_TRUE(Find(grid, {3, 0}, {3, 1}).has_value());
  // 3 left by the first search plus one step.
  EXPECT_EQ(grid.GetNodeFromPosition(3, 1)->gCost, 4);
}

TEST(AStarTest, MovingTheLastPointCrossesCellsBlockedAfterConstruction) {
  AStarGrid grid = Terrain({"....."});
  // The cell was walkable when the grid was built; that is what lets moveLast cross it, unlike the
  // drawn block further down.
  grid.GetNodeFromPosition(2, 0)->SetWalkable(false);
  EXPECT_EQ(Find(grid, {0, 0}, {4, 0}), std::nullopt);
  EXPECT_EQ(Find(grid, {0, 0}, {4, 0}, true), (std::vector<Cell>{{1, 0}, {2, 0}, {3, 0}, {4, 0}}));
  // Into the blocked cell: another terrain (999999) plus its cost 1; out of it
  // another terrain again.
  EXPECT_EQ(grid.GetNodeFromPosition(2, 0)->gCost, 1 + 999999 + 1);
  // The distance to (4, 0) is 2, but a blocked and a walkable cell count as different terrain,
  // which gives 999999 instead.
  EXPECT_EQ(grid.GetNodeFromPosition(2, 0)->hCost, 999999);
  // Along the row the costs are 1, 1000001, 2000000 and 2000001: entering the blocked cell adds
  // 999999 + 1, leaving it adds 999999, and the last step adds 1.
  EXPECT_EQ(grid.GetNodeFromPosition(4, 0)->gCost, 1 + 1000000 + 999999 + 1);

  AStarGrid built = Terrain({"..#.."});
  EXPECT_EQ(Find(built, {0, 0}, {4, 0}, true), std::nullopt);
}

TEST(AStarTest, RecordedEstimatesReplaceTheStepCost) {
  AStarGrid grid = Terrain({"...", "..."});
  // Straight on would now cost 5 + 1 = 6, against four steps of 1 for the way round.
  grid.AddEstimate(1, 0, 5);
  EXPECT_EQ(Find(grid, {0, 0}, {2, 0}), (std::vector<Cell>{{0, 1}, {1, 1}, {2, 1}, {2, 0}}));
  // Opened from the start at 5. Coming from (1, 1) would cost 2 + 5 = 7, so the first cost stands.
  EXPECT_EQ(grid.GetNodeFromPosition(1, 0)->gCost, 5);
}

TEST(AStarTest, EstimateRules) {
  AStarGrid grid = Terrain({".~~", "..#"});
  grid.SetBoatX(1);
  grid.SetBoatY(0);
  // The value belongs to (2, 0) as a destination. It applies from sea to sea, from (1, 0), but
  // from the land cell (1, 1) the 999999 for entering the sea away from the boat still wins.
  grid.AddEstimate(2, 0, 40);
  const auto node = [&grid](int x, int y) -> const Node& {
    return *grid.GetNodeFromPosition(x, y);
  };
  struct Case {
    Cell from, to;
    int estimate;
  };
  for (const Case& c : std::vector<Case>{{{0, 0}, {1, 1}, 2},       // Manhattan
                                         {{0, 1}, {2, 1}, 999999},  // land to block
                                         {{0, 0}, {1, 0}, 1},       // into the sea at the boat
                                         {{1, 1}, {2, 0}, 999999},  // into the sea elsewhere
                                         {{1, 0}, {0, 0}, 999999},  // out of the sea
                                         {{1, 0}, {2, 0}, 40}}) {   // recorded value
    EXPECT_EQ(AStar::Estimate(node(c.from.x, c.from.y), node(c.to.x, c.to.y), grid), c.estimate)
        << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
  }
}

TEST(AStarTest, SeaIsEnteredOnlyAtAVisibleBoat) {
  AStarGrid grid = Terrain({
      "..~~..",
      "..~~..",
  });
  grid.SetBoatX(2);
  grid.SetBoatY(1);
  // The boat's place alone is not enough: until it is made visible, the sea stays shut.
  EXPECT_EQ(Find(grid, {0, 0}, {5, 0}), std::nullopt);
  grid.SetBoatVisible(true);
  const auto path = Find(grid, {0, 0}, {5, 0});
  ASSERT_TRUE(path.has_value());
  EXPECT_TRUE(Contiguous(*path, {0, 0}));
  EXPECT_EQ(std::count(path->begin(), path->end(), Cell{2, 1}), 1);
  const auto firstSea =
      std::find_if(path->begin(), path->end(), [](const Cell& c) { return c.x == 2 || c.x == 3; });
  ASSERT_NE(firstSea, path->end());
  EXPECT_EQ(*firstSea, (Cell{2, 1}));  // the boat is the way in
  EXPECT_EQ(path->back(), (Cell{5, 0}));
}

class PolygonPathTest : public testing::Test {
 protected:
  // West shore, a strait, an east shore; the east bay is a region of its own
  // reachable only over the sea.
  const std::vector<std::string> map_ = {
      "..~~..",
      "..~~..",
      "..~~##",
      "..~~..",
  };
  // Ids are listed row by row, so cell (x, y) has index y * 6 + x, matching the drawing. With
  // `secondSea` the strait is split between columns 2 and 3, and a route from west to east then
  // passes two sea regions.
  std::shared_ptr<RegionPolygons> Regions(bool secondSea = false) {
    std::vector<std::string> ids;
    for (std::size_t y = 0; y < map_.size(); ++y) {
      for (std::size_t x = 0; x < map_[y].size(); ++x) {
        const char c = map_[y][x];
        if (c == '#')
          ids.push_back("rocks");
        else if (c == '~')
          ids.push_back(secondSea && x == 3 ? "strait2" : "strait");
        else if (x < 2)
          ids.push_back("west");
        else
          ids.push_back(y < 2 ? "east" : "bay");
      }
    }
    return std::make_shared<RegionPolygons>(
        6, 4, ids,
        std::map<std::string, MetaType>{{"west", MetaType::None},
                                        {"east", MetaType::None},
                                        {"bay", MetaType::None},
                                        {"rocks", MetaType::Block},
                                        {"strait", MetaType::Sea},
                                        {"strait2", MetaType::Sea}});
  }
};

TEST_F(PolygonPathTest, CrossingTheSeaGoesToTheBoatThenOn) {
  AStarGrid grid = Terrain(map_, Regions());
  grid.SetBoatX(2);
  grid.SetBoatY(1);
  EXPECT_EQ(Find(grid, {0, 0}, {5, 0}), std::nullopt);  // boat not visible
  grid.SetBoatVisible(true);
  const auto path = Find(grid, {0, 0}, {5, 0}, true);
  ASSERT_TRUE(path.has_value());
  EXPECT_TRUE(Contiguous(*path, {0, 0}));
  // The way to the boat and the way onward meet at (2, 1); a count of 1 shows that the joint is
  // not repeated.
  EXPECT_EQ(std::count(path->begin(), path->end(), Cell{2, 1}), 1);
  const auto toBoat = std::find(path->begin(), path->end(), Cell{2, 1});
  EXPECT_EQ(std::vector<Cell>(path->begin(), toBoat + 1),
            (std::vector<Cell>{{0, 1}, {1, 1}, {2, 1}}));
  EXPECT_EQ(path->back(), (Cell{5, 0}));
}

TEST_F(PolygonPathTest, UnreachableRestOfTheWayReturnsTheWayToTheBoat) {
  AStarGrid grid = Terrain(map_, Regions());
  grid.SetBoatX(2);
  grid.SetBoatY(1);
  grid.SetBoatVisible(true);
  // (5, 3) otherwise touches just the rocks at (5, 2), so the part after the boat fails. The
  // result is still not null, so a caller must look at the last cell to learn whether the target
  // was reached.
  grid.AddExcept(4, 3);  // the bay's only way in
  EXPECT_EQ(Find(grid, {0, 0}, {5, 3}), (std::vector<Cell>{{0, 1}, {1, 1}, {2, 1}}));
}

TEST_F(PolygonPathTest, RouteMustReachItsFirstSeaAtTheBoat) {
  AStarGrid grid = Terrain(map_, Regions(true));
  grid.SetBoatX(3);  // in the second strait, not the first one on the route
  grid.SetBoatY(1);
  grid.SetBoatVisible(true);
  EXPECT_EQ(Find(grid, {0, 0}, {5, 0}), std::nullopt);
  // Now the boat lies in the strait that the route enters first; its row and visibility carry over
  // from above.
  grid.SetBoatX(2);
  const auto path = Find(grid, {0, 0}, {5, 0});
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(path->back(), (Cell{5, 0}));
}

TEST_F(PolygonPathTest, LandRoutesSearchOnceAndMissingRoutesGiveNull) {
  // The terrain below is open everywhere, so the null results come from the regions. Indexes 17
  // and 22 are (5, 2) and (4, 3), the two neighbours of (5, 3).
  std::vector<std::string> ids(24, "land");
  ids[5] = "";        // (5, 0) belongs to no polygon
  ids[23] = "islet";  // (5, 3) touches no other region it can be routed through
  ids[17] = "rocks";
  ids[22] = "rocks";
  auto polygons = std::make_shared<RegionPolygons>(
      6, 4, ids,
      std::map<std::string, MetaType>{
          {"land", MetaType::None}, {"islet", MetaType::None}, {"rocks", MetaType::Block}});
  AStarGrid grid = Terrain({"......", "......", "......", "......"}, polygons);
  EXPECT_EQ(Find(grid, {0, 0}, {2, 0}), (std::vector<Cell>{{1, 0}, {2, 0}}));
  EXPECT_EQ(Find(grid, {0, 0}, {5, 0}), std::nullopt);  // no polygon: no route
  EXPECT_EQ(Find(grid, {0, 0}, {5, 3}), std::nullopt);  // route is empty
}

TEST(AStarTest, RefusesMissingAndForeignNodes) {
  AStarGrid grid = Terrain({"..", ".."});
  // Same size and drawing as `grid`, so coordinates could not tell the two apart: a node must
  // belong to the very grid that is searched.
  AStarGrid other = Terrain({"..", ".."});
  Node* inside = grid.GetNodeFromPosition(0, 0);
  struct Case {
    Node* start;
    Node* target;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{{nullptr, inside, "FindPath start node is null"},
                                         {inside, nullptr, "FindPath target node is null"},
                                         {other.GetNodeFromPosition(0, 0), inside,
                                          "FindPath start node is not a node of this grid"},
                                         {inside, other.GetNodeFromPosition(1, 1),
                                          "FindPath target node is not a node of this grid"}}) {
    ExpectError<std::invalid_argument>([&] { AStar::FindPath(c.start, c.target, grid, false); },
                                       c.message);
  }
}

}  // namespace
}  // namespace vesk
