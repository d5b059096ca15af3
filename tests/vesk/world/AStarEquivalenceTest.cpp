/*
 * Holds AStar::FindPath to the results of two other searches on generated maps and random queries.
 * Against the reference search, each map exists as two equal grids, and after every query the path
 * and every node's costs and parent must agree. Nothing is reset between queries, so costs left by
 * one search are input to later ones. Against the textbook search, both run on a single grid
 * without sea and only the paths are compared. The generators have fixed seeds, so a failing query
 * can be repeated.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "vesk/world/AStar.h"
#include "vesk/world/DungeonGenerator.h"
#include "vesk/world/ReferenceAStar.h"
#include "vesk/world/RegionPolygons.h"
#include "vesk/world/TextbookAStar.h"

namespace vesk {
namespace {

// One map, built twice: the search under test runs on one copy, the literal
// list search on the other, so their results and the costs and parents they
// leave in the nodes can be compared after every query.
struct MapPair {
  std::string name;
  std::unique_ptr<AStarGrid> fast;
  std::unique_ptr<AStarGrid> literal;
};

// Calls the builder once for each copy, so it has to give an equal map each time; a builder that
// drew random numbers would make the two grids differ.
template <typename Build>
MapPair Pair(std::string name, Build build) {
  return {std::move(name), build(), build()};
}

std::vector<MetaType> RandomTerrain(std::mt19937& random, int sizeX, int sizeY) {
  std::vector<MetaType> terrain;
  std::uniform_int_distribution<int> percent(0, 99);
  for (int i = 0; i < sizeX * sizeY; ++i) {
    const int roll = percent(random);
    // Of the rolls 0 to 99, 0 to 24 give a block, 25 to 34 sea and the other 65 land. Cells are
    // drawn row by row, so (x, y) is at x + y * sizeX.
    terrain.push_back(roll < 25 ? MetaType::Block : roll < 35 ? MetaType::Sea : MetaType::None);
  }
  return terrain;
}

// Boat, exclusions, fixed costs and cells blocked after construction, the
// same on both copies.
void Decorate(std::mt19937& random, AStarGrid& fast, AStarGrid& literal, int lowestCost = 0,
              int highestCost = 6) {
  std::uniform_int_distribution<int> x(0, fast.sizeX() - 1);
  std::uniform_int_distribution<int> y(0, fast.sizeY() - 1);
  std::uniform_int_distribution<int> cost(lowestCost, highestCost);
  for (AStarGrid* grid : {&fast, &literal}) grid->SetBoatVisible(true);
  const int boatX = x(random);
  const int boatY = y(random);
  for (int i = 0; i < 12; ++i) {
    // All draws are made before the loop over the grids; drawing inside it would give the two
    // copies different cells.
    const int ex = x(random), ey = y(random), cx = x(random), cy = y(random), c = cost(random);
    const int bx = x(random), by = y(random);
    for (AStarGrid* grid : {&fast, &literal}) {
      grid->SetBoatX(boatX);
      grid->SetBoatY(boatY);
      grid->AddExcept(ex, ey);
      // A grid keeps the first cost it is given for a cell, so if a cell is drawn twice the later
      // cost has no effect, on either copy.
      grid->AddEstimate(cx, cy, c);
      // The coordinates are drawn within the grid's size, so there is a node to change.
      grid->GetNodeFromPosition(bx, by)->SetWalkable(false);
    }
  }
}

// Long walls on open land with some sea: wide fronts of equal costs, nodes
// reached again at lower costs, and fixed costs far off the usual ones.
MapPair WalledMap() {
  std::mt19937 wallRandom(4242);
  std::vector<MetaType> walls = RandomTerrain(wallRandom, 48, 48);
  std::uniform_int_distribution<int> coordinate(0, 47);
  for (MetaType& cell : walls) {
    // Drops the scattered blocks and keeps the sea, so that the walls added below are the only
    // blocked cells until Decorate runs.
    cell = cell == MetaType::Sea ? MetaType::Sea : MetaType::None;
  }
  for (int wall = 0; wall < 40; ++wall) {
    // Odd walls run along x and even ones along y, each up to 12 cells long.
    const bool across = wall % 2 == 1;
    const int x = coordinate(wallRandom);
    const int y = coordinate(wallRandom);
    for (int i = 0; i < 12; ++i) {
      const int cx = across ? x + i : x;
      const int cy = across ? y : y + i;
      // Cuts a wall off at the border: one across from x = 40 fills 40 to 47 and loses its last
      // four cells. Without the test on cx it would go on in the next row, since 48 + y * 48 is
      // the index of (0, y + 1).
      if (cx < 48 && cy < 48) walls[static_cast<std::size_t>(cx + cy * 48)] = MetaType::Block;
    }
  }
  MapPair walled = Pair("walls", [&walls] { return std::make_unique<AStarGrid>(48, 48, walls); });
  Decorate(wallRandom, *walled.fast, *walled.literal, -3, 5000);
  return walled;
}

// Land and blocked cells only, as most maps are: single blocked cells, long
// walls, excluded cells and cells blocked after construction, on either
// vertical orientation.
std::vector<MapPair> LandMaps() {
  std::vector<MapPair> maps;
  std::mt19937 random(91);
  for (int i = 0; i < 4; ++i) {
    // Gives the sizes 20 x 45, 29 x 38, 38 x 31 and 47 x 24, so the maps go from tall to wide.
    const int sizeX = 20 + 9 * i;
    const int sizeY = 45 - 7 * i;
    std::vector<MetaType> terrain = RandomTerrain(random, sizeX, sizeY);
    for (MetaType& cell : terrain) {
      cell = cell == MetaType::Sea ? MetaType::None : cell;
    }
    MapPair pair;
    // Even maps are built from the terrain array, where flipY is 1, and odd ones from tiles, where
    // it is -1. That changes the order in which the upper and lower neighbours are visited, and so
    // which of several equally cheap paths wins.
    if (i % 2 == 0) {
      pair = Pair("land " + std::to_string(i),
                  [&] { return std::make_unique<AStarGrid>(sizeX, sizeY, terrain); });
    } else {
      Grid<TileType> tiles;
      tiles.SetSize(sizeX, sizeY, TileType::Floor);
      for (int y = 0; y < sizeY; ++y) {
        for (int x = 0; x < sizeX; ++x) {
          if (terrain[static_cast<std::size_t>(x + y * sizeX)] == MetaType::Block) {
            tiles.SetItem(x, y, TileType::Wall);
          }
        }
      }
      pair = Pair("land tiles " + std::to_string(i),
                  [&tiles] { return std::make_unique<AStarGrid>(tiles); });
    }
    std::uniform_int_distribution<int> x(0, sizeX - 1);
    std::uniform_int_distribution<int> y(0, sizeY - 1);
    for (int k = 0; k < 10; ++k) {
      const int ex = x(random), ey = y(random), bx = x(random), by = y(random);
      for (AStarGrid* grid : {pair.fast.get(), pair.literal.get()}) {
        grid->AddExcept(ex, ey);
        grid->GetNodeFromPosition(bx, by)->SetWalkable(false);
      }
    }
    maps.push_back(std::move(pair));
  }
  return maps;
}

std::vector<MapPair> Maps() {
  std::vector<MapPair> maps;
  for (int seed = 0; seed < 3; ++seed) {
    for (const char* algorithm : {"cave", "maze"}) {
      // Seeded again for each map, so that a map does not depend on the ones generated before it.
      engine::Random::InitState(seed);
      DungeonGenerator generator;
      if (std::string(algorithm) == "maze") {
        generator.GenerateRoomsAndMaze(51, 51);
      } else {
        generator.Generate(51, 51, algorithm);
      }
      const DungenonGrid& tiles = generator.GetGrid();
      // Pair runs the builder at once, while the generator that owns the tiles is still alive; the
      // reference must not be kept past this iteration.
      maps.push_back(Pair(std::string(algorithm) + " " + std::to_string(seed),
                          [&tiles] { return std::make_unique<AStarGrid>(tiles); }));
    }
  }
  std::mt19937 random(77);
  for (int i = 0; i < 3; ++i) {
    const std::vector<MetaType> terrain = RandomTerrain(random, 40, 30);
    MapPair pair = Pair("terrain " + std::to_string(i),
                        [&terrain] { return std::make_unique<AStarGrid>(40, 30, terrain); });
    Decorate(random, *pair.fast, *pair.literal);
    maps.push_back(std::move(pair));
  }
  // Three bands of regions, land, sea, land, for the polygon and boat legs.
  const std::vector<MetaType> terrain = RandomTerrain(random, 30, 20);
  std::vector<MetaType> banded = terrain;
  std::vector<std::string> ids;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 30; ++x) {
      MetaType& cell = banded[static_cast<std::size_t>(x + y * 30)];
      const bool sea = x >= 12 && x < 18;
      // Blocked cells stay where they were drawn; the rest become sea for x from 12 to 17 and land
      // on both sides.
      if (cell != MetaType::Block) cell = sea ? MetaType::Sea : MetaType::None;
      // Tests for a block first, so the ids agree with the terrain: a blocked cell in the strait
      // is "rock", not "sea".
      ids.push_back(cell == MetaType::Block ? "rock" : sea ? "sea" : x < 12 ? "west" : "east");
    }
  }
  // One index serves both copies, as the builder hands the same shared pointer to each grid.
  auto polygons =
      std::make_shared<RegionPolygons>(30, 20, ids,
                                       std::map<std::string, MetaType>{{"west", MetaType::None},
                                                                       {"east", MetaType::None},
                                                                       {"sea", MetaType::Sea},
                                                                       {"rock", MetaType::Block}});
  MapPair pair = Pair("regions", [&banded, &polygons] {
    return std::make_unique<AStarGrid>(30, 20, banded, polygons);
  });
  // The boat waits in the strait beside the west shore.
  int boatY = 0;
  // Takes the first row where (12, y) is sea and (11, y) is land. The bound ends the scan at row
  // 19 if no earlier row fits, so the indexes stay inside the array.
  while (boatY < 19 && (banded[static_cast<std::size_t>(12 + boatY * 30)] != MetaType::Sea ||
                        banded[static_cast<std::size_t>(11 + boatY * 30)] != MetaType::None)) {
    ++boatY;
  }
  for (AStarGrid* grid : {pair.fast.get(), pair.literal.get()}) {
    grid->SetBoatVisible(true);
    grid->SetBoatX(12);
    grid->SetBoatY(boatY);
  }
  maps.push_back(std::move(pair));
  maps.push_back(WalledMap());
  for (MapPair& land : LandMaps()) maps.push_back(std::move(land));
  return maps;
}

// Turns a path into text because the two copies hold different Node objects, whose addresses can
// never match. No result reads "null", which keeps it apart from an empty path, whose text has no
// nodes in it.
std::string Describe(const std::optional<std::vector<Node*>>& path) {
  if (!path) return "null";
  std::string text;
  for (const Node* node : *path) text += node->ToString() + " ";
  return text;
}

TEST(AStarEquivalenceTest, HeapSearchMatchesTheListSearchOnManyMapsAndQueries) {
  std::mt19937 random(2024);
  int paths = 0;
  for (MapPair& map : Maps()) {
    // Collected from the fast copy, but only the coordinates are used, so the same query can be
    // put to the literal copy.
    std::vector<const Node*> walkable;
    for (const Node& node : map.fast->GetNodes()) {
      if (node.walkable()) walkable.push_back(&node);
    }
    // Needs at least one walkable node; with none, size() - 1 would wrap round to a huge upper
    // bound.
    std::uniform_int_distribution<std::size_t> pick(0, walkable.size() - 1);
    std::uniform_int_distribution<int> x(0, map.fast->sizeX() - 1);
    std::uniform_int_distribution<int> y(0, map.fast->sizeY() - 1);
    std::bernoulli_distribution anyCell(0.15);
    std::bernoulli_distribution moveLast(0.3);
    // Mostly walkable ends, so that most queries search for real.
    const auto end = [&]() -> std::pair<int, int> {
      if (anyCell(random)) return {x(random), y(random)};
      const Node* node = walkable[pick(random)];
      return {node->m_x, node->m_y};
    };
    // Costs a search starts from (the start's cost from an earlier search, or
    // one a script set), up to ones where the costs wrap.
    const std::vector<int> startCosts = {
        0, 0, 0, 17, -40000, INT_MAX - 1000, INT_MAX - 1100000, INT_MIN + 5};
    std::uniform_int_distribution<std::size_t> startCost(0, startCosts.size() - 1);
    for (int query = 0; query < 40; ++query) {
      const auto [sx, sy] = end();
      const auto [tx, ty] = end();
      const bool last = moveLast(random);
      const int firstCost = startCosts[startCost(random)];
      // A drawn 0 leaves the node alone, so the search starts from whatever cost earlier queries
      // left there. Other values are set on both copies, or the comparison below would fail for
      // that reason alone.
      if (firstCost != 0) {
        map.fast->GetNodeFromPosition(sx, sy)->gCost = firstCost;
        map.literal->GetNodeFromPosition(sx, sy)->gCost = firstCost;
      }
      SCOPED_TRACE(map.name + " query " + std::to_string(query) + ": (" + std::to_string(sx) + "," +
                   std::to_string(sy) + ") -> (" + std::to_string(tx) + "," + std::to_string(ty) +
                   ")");
      const auto fast = AStar::FindPath(map.fast->GetNodeFromPosition(sx, sy),
                                        map.fast->GetNodeFromPosition(tx, ty), *map.fast, last);
      const auto literal = vesktest::ReferenceAStar::FindPath(
          map.literal->GetNodeFromPosition(sx, sy), map.literal->GetNodeFromPosition(tx, ty),
          *map.literal, last);
      // Stops at the first difference, since later queries would start from grids that no longer
      // match.
      ASSERT_EQ(Describe(fast), Describe(literal));
      paths += fast && !fast->empty() ? 1 : 0;
      const std::vector<Node>& a = map.fast->GetNodes();
      const std::vector<Node>& b = map.literal->GetNodes();
      // Covers the whole grid and not just the path, so a node that only one of the searches
      // touched shows up too. Parents are compared by coordinates, as each points into its own
      // grid.
      for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].gCost, b[i].gCost) << a[i].ToString();
        ASSERT_EQ(a[i].hCost, b[i].hCost) << a[i].ToString();
        ASSERT_EQ(a[i].m_parent ? a[i].m_parent->ToString() : "none",
                  b[i].m_parent ? b[i].m_parent->ToString() : "none")
            << a[i].ToString();
      }
    }
  }
  // There are 15 maps with 40 queries each, 600 in all. Without this check the test could pass on
  // queries that all end with no path.
  EXPECT_GT(paths, 200);  // the queries did find real paths
}

// The benchmarks race the textbook heap search against this one on land
// maps; it has to find the very same paths there for that to be fair.
TEST(AStarEquivalenceTest, TextbookHeapSearchFindsTheSamePathsOnLandMaps) {
  std::vector<std::unique_ptr<AStarGrid>> grids;
  for (int seed = 0; seed < 3; ++seed) {
    engine::Random::InitState(seed);
    DungeonGenerator generator;
    generator.GenerateRoomsAndMaze(51, 51);
    grids.push_back(std::make_unique<AStarGrid>(generator.GetGrid()));
    generator.Generate(41, 33, "cave");
    grids.push_back(std::make_unique<AStarGrid>(generator.GetGrid()));
  }
  std::mt19937 random(5);
  for (int i = 0; i < 3; ++i) {
    std::vector<MetaType> terrain = RandomTerrain(random, 60, 40);
    // Turns sea into land, because the textbook search is only compared on land maps.
    for (MetaType& cell : terrain) {
      cell = cell == MetaType::Sea ? MetaType::None : cell;
    }
    grids.push_back(std::make_unique<AStarGrid>(60, 40, terrain));
  }
  // One object serves all nine grids, whose sizes differ, so its answers must not depend on what
  // it searched before.
  vesktest::TextbookAStar textbook;
  int paths = 0;
  for (std::size_t g = 0; g < grids.size(); ++g) {
    AStarGrid& grid = *grids[g];
    std::vector<Node*> walkable;
    for (Node& node : grid.GetNodes()) {
      if (node.walkable()) walkable.push_back(&node);
    }
    std::uniform_int_distribution<std::size_t> pick(0, walkable.size() - 1);
    for (int query = 0; query < 60; ++query) {
      Node* start = walkable[pick(random)];
      Node* target = walkable[pick(random)];
      SCOPED_TRACE("grid " + std::to_string(g) + ": " + start->ToString() + " -> " +
                   target->ToString());
      // Both searches get the same nodes of the same grid, unlike in the test above, so node costs
      // are not compared here.
      const auto expected = AStar::FindPath(start, target, grid, false);
      ASSERT_EQ(Describe(textbook.FindPath(start, target, grid)), Describe(expected));
      paths += expected && !expected->empty() ? 1 : 0;
    }
  }
  // Out of 9 grids with 60 queries each, 540 in all.
  EXPECT_GT(paths, 300);
}

}  // namespace
}  // namespace vesk
