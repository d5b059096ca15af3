/*
 * Checks the maps DungeonGenerator builds by seeding the global random state, generating one and
 * reading the grid back. Generate hands out a reference to the generator's own grid, so later runs
 * on the same generator show through it, and a test that compares two runs has to copy the cells
 * with Tiles first. The square layout is checked cell by cell, the random ones by counts and slot
 * rules. Refused sizes must throw and leave the earlier map in place.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "support/ExpectError.h"
#include "vesk/world/DungeonGenerator.h"

namespace vesk {
namespace {

std::vector<TileType> Tiles(const DungenonGrid& grid) { return {grid.begin(), grid.end()}; }

TEST(DungeonGeneratorTest, AlgorithmNamesIgnoreCase) {
  struct Case {
    const char* algorithm;
    bool square;
  };
  // Matching takes the whole word: "squares" yields a grid that is not square, just as "cave"
  // does.
  for (const Case& c : std::vector<Case>{{"square", true},
                                         {"SQUARE", true},
                                         {"SqUaRe", true},
                                         {"cave", false},
                                         {"", false},
                                         {"squares", false}}) {
    engine::Random::InitState(1);
    DungeonGenerator generator;
    DungenonGrid& grid = generator.Generate(21, 21, c.algorithm);
    EXPECT_EQ(&grid, &generator.GetGrid());
    EXPECT_EQ(grid.IsSquare(), c.square) << c.algorithm;
    ASSERT_TRUE(grid.BoxSlotsWaitFor().has_value()) << c.algorithm;
    // A square keeps its box slots in one container, the other layout spreads them over four.
    EXPECT_EQ(grid.BoxSlotsWaitFor()->size(), c.square ? 1u : 4u) << c.algorithm;
  }
}

TEST(DungeonGeneratorTest, SquareRoomHasWallsAroundFloorAndALatticeOfBoxSlots) {
  engine::Random::InitState(3);
  DungeonGenerator generator;
  const DungenonGrid& grid = generator.Generate(9, 9, "square");
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      const bool border = x == 0 || y == 0 || x == 8 || y == 8;
      EXPECT_EQ(grid.GetItem(x, y), border ? TileType::Wall : TileType::Floor) << x << "," << y;
    }
  }
  // The interior runs from 1 to 7 both ways, so 7 * 7 = 49 cells are free.
  EXPECT_EQ(grid.EmptySlots().Count(), 49);
  const std::vector<Vector2Int>& lattice = (*grid.BoxSlotsWaitFor())[0].DataPool();
  // An empty lattice would leave rows empty, and *rows.begin() below would be invalid.
  ASSERT_FALSE(lattice.empty());
  // Every other row of the interior, and in each every other column: the
  // interior cells 1 to 7 of one parity.
  const auto everyOther = [](int member) {
    std::set<int> values;
    // The start takes the member's parity: 4 gives 2 - 0 = 2 and so 2, 4, 6, while 5 gives 2 - 1 =
    // 1 and so 1, 3, 5, 7.
    for (int v = 2 - member % 2; v <= 7; v += 2) values.insert(v);
    return values;
  };
  std::set<int> rows;
  for (const Vector2Int& slot : lattice) {
    EXPECT_TRUE(slot.x >= 1 && slot.x <= 7 && slot.y >= 1 && slot.y <= 7) << slot.ToString();
    rows.insert(slot.y);
  }
  EXPECT_EQ(rows, everyOther(*rows.begin()));
  for (int row : rows) {
    std::set<int> columns;
    for (const Vector2Int& slot : lattice) {
      if (slot.y == row) columns.insert(slot.x);
    }
    // The parity is taken anew from each row's own smallest column, so neighbouring rows need not
    // line up.
    EXPECT_EQ(columns, everyOther(*columns.begin())) << "row " << row;
  }
  ASSERT_TRUE(grid.MonsterSlotsWaitFor().has_value());
  EXPECT_EQ(grid.MonsterSlotsWaitFor()->size(), 4u);
}

// The lattice starts from a drawn row and, in each row, a drawn column:
// every interior cell, the last ones included, can be the first slot.
TEST(DungeonGeneratorTest, SquareLatticeCanStartAnywhereInside) {
  std::set<int> firstRows;
  std::set<int> firstColumns;
  for (int seed = 0; seed < 200; ++seed) {
    engine::Random::InitState(seed);
    DungeonGenerator generator;
    const DungenonGrid& grid = generator.Generate(9, 9, "square");
    const Vector2Int first = (*grid.BoxSlotsWaitFor())[0].DataPool().front();
    firstRows.insert(first.y);
    firstColumns.insert(first.x);
  }
  const std::set<int> inside = {1, 2, 3, 4, 5, 6, 7};
  // Equality checks two things at once: no start lies on the border, and none of the seven is
  // missed.
  EXPECT_EQ(firstRows, inside);
  EXPECT_EQ(firstColumns, inside);
}

TEST(DungeonGeneratorTest, RandomLevelCopiesTheGeneratorsMapAndSlots) {
  engine::Random::InitState(5);
  DungeonGenerator generator;
  const DungenonGrid& grid = generator.Generate(31, 25, "cave");
  EXPECT_EQ(grid.SizeX(), 31);
  EXPECT_EQ(grid.SizeY(), 25);
  int boxes = 0;
  for (const HPVectorContainer& container : *grid.BoxSlotsWaitFor()) {
    boxes += container.Count();
    for (const Vector2Int& slot : container.DataPool()) {
      EXPECT_NE(grid.GetItem(slot.x, slot.y), TileType::Item);
    }
  }
  EXPECT_GT(boxes, 0);
  int open = 0;
  // Of the 31 x 25 cells this counts columns 1 to 29 and rows 0 to 23, leaving out both side
  // columns and row 24 but not row 0.
  for (int x = 1; x <= 29; ++x) {
    for (int y = 0; y <= 23; ++y) {
      open += IsOpenTile(grid.GetItem(x, y)) ? 1 : 0;
    }
  }
  EXPECT_EQ(grid.EmptySlots().Count(), open);
  EXPECT_EQ(grid.MonsterSlotsWaitFor()->size(), 4u);
}

TEST(DungeonGeneratorTest, RoomsAndMazeWritesDoorsAsFloor) {
  engine::Random::InitState(7);
  DungeonGenerator generator;
  generator.GenerateRoomsAndMaze(31, 31);
  const DungenonGrid& grid = generator.GetGrid();
  const std::vector<TileType> tiles = Tiles(grid);
  EXPECT_EQ(std::count(tiles.begin(), tiles.end(), TileType::Door), 0);
  EXPECT_GT(std::count(tiles.begin(), tiles.end(), TileType::Floor), 100);
  // This path leaves the box slot list unset, whereas Generate sets it for both layouts, so test
  // the optional before using it.
  EXPECT_FALSE(grid.BoxSlotsWaitFor().has_value());
  EXPECT_GT(grid.EmptySlots().Count(), 0);
}

TEST(DungeonGeneratorTest, RefusedSizeLeavesTheGridAsItWas) {
  engine::Random::InitState(9);
  DungeonGenerator generator;
  generator.Generate(21, 21, "cave");
  const std::vector<TileType> before = Tiles(generator.GetGrid());
  // Both refusals have to come before the first write, or the size and cells compared below would
  // differ from the 21 x 21 cave.
  EXPECT_THROW(generator.Generate(9, 30, "cave"), std::invalid_argument);
  EXPECT_THROW(generator.GenerateRoomsAndMaze(3, 3), std::invalid_argument);
  EXPECT_EQ(generator.GetGrid().SizeX(), 21);
  EXPECT_EQ(Tiles(generator.GetGrid()), before);
}

TEST(DungeonGeneratorTest, SizesBelowOneFailAsTheGridsResizeDoes) {
  struct Case {
    int x, y;
    const char* message;
  };
  // With -4 x 0 both sizes are bad and the message names x, so x is checked first.
  const std::vector<Case> cases = {{0, 25, "Size x is less than 1"},
                                   {-4, 0, "Size x is less than 1"},
                                   {25, 0, "Size y is less than 1"}};
  // "maze" is this test's own marker for GenerateRoomsAndMaze, not a name passed to Generate.
  for (const char* algorithm : {"square", "cave", "maze"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(algorithm) + " " + std::to_string(c.x) + " x " +
                   std::to_string(c.y));
      engine::Random::InitState(9);
      DungeonGenerator generator;
      generator.Generate(21, 21, "cave");
      const std::vector<TileType> before = Tiles(generator.GetGrid());
      vesktest::ExpectError<std::invalid_argument>(
          [&] {
            if (std::string(algorithm) == "maze") {
              generator.GenerateRoomsAndMaze(c.x, c.y);
            } else {
              generator.Generate(c.x, c.y, algorithm);
            }
          },
          c.message);
      EXPECT_EQ(Tiles(generator.GetGrid()), before);
    }
  }
}

TEST(DungeonGeneratorTest, SecondSquareOfTheSameSizeKeepsTheInterior) {
  engine::Random::InitState(11);
  DungeonGenerator generator;
  generator.Generate(21, 21, "cave");
  // This reference stays bound to the generator's grid, so the checks below see each later run.
  const DungenonGrid& grid = generator.GetGrid();
  const TileType inside = grid.GetItem(10, 10);
  const std::vector<TileType> cave = Tiles(grid);
  generator.Generate(21, 21, "square");
  EXPECT_TRUE(grid.IsSquare());
  // A square of unchanged size rewrites the border but leaves inner cells alone, so the cave's
  // tile at (10, 10) survives.
  EXPECT_EQ(grid.GetItem(10, 10), inside);
  EXPECT_EQ(grid.GetItem(0, 10), TileType::Wall);
  generator.Generate(21, 21, "cave");
  EXPECT_TRUE(grid.IsSquare());  // stays on once set
  // The random state was not seeded again, so this cave is drawn from later numbers than the
  // first.
  EXPECT_NE(Tiles(grid), cave);
}

}  // namespace
}  // namespace vesk
