/*
 * Fixes the storage rules of Grid with int cells. A grid holds its size, its cells and a default
 * value that answers reads outside the map and is what Count compares cells against. SetSize can
 * change all three, so several tests call it more than once and look at what survived.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/ExpectError.h"
#include "vesk/world/Grid.h"

namespace vesk {
namespace {

std::vector<int> Cells(const Grid<int>& grid) { return {grid.begin(), grid.end()}; }

TEST(GridTest, NewGridHasNoSizeAndNoCells) {
  Grid<int> grid;
  // -1 marks a grid that was never sized. Reads then give 0 and writes are dropped, while
  // IsInBounds throws because it has no size to compare with.
  EXPECT_EQ(grid.SizeX(), -1);
  EXPECT_EQ(grid.SizeY(), -1);
  EXPECT_EQ(grid.Count(), 0);
  EXPECT_TRUE(Cells(grid).empty());
  EXPECT_EQ(grid.GetItem(0, 0), 0);
  grid.SetItem(0, 0, 5);  // ignored
  EXPECT_TRUE(Cells(grid).empty());
  vesktest::ExpectError<std::logic_error>([&] { grid.IsInBounds(0, 0); }, "Size has not been set");
}

TEST(GridTest, StoresRowMajorWithXFastest) {
  Grid<int> grid;
  grid.SetSize(3, 2, 0);
  grid.SetItem(1, 0, 1);
  grid.SetItem(2, 1, 2);
  // Cell (2, 1) lands at index 1 * 3 + 2 = 5.
  EXPECT_EQ(Cells(grid), (std::vector<int>{0, 1, 0, 0, 0, 2}));
  EXPECT_EQ(grid.Count(), 2);
}

TEST(GridTest, ReadsAndWritesOutsideAreHarmless) {
  Grid<int> grid;
  grid.SetSize(2, 2, 7);
  struct Case {
    int x, y;
  };
  // Without a bounds check, (2, 0) would turn into index 2, which is cell (0, 1); the zero Count
  // below shows no such write got through.
  for (const Case& c : std::vector<Case>{{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {100, -100}}) {
    grid.SetItem(c.x, c.y, 1);
    EXPECT_EQ(grid.GetItem(c.x, c.y), 7) << c.x << "," << c.y;
    EXPECT_FALSE(grid.IsInBounds(c.x, c.y));
  }
  EXPECT_EQ(grid.Count(), 0);
  EXPECT_TRUE(grid.IsInBounds(1, 1));
}

TEST(GridTest, SameSizeOnlyReplacesTheDefault) {
  Grid<int> grid;
  grid.SetSize(2, 2, 0);
  grid.SetItem(0, 0, 4);
  grid.SetSize(2, 2, 4);
  EXPECT_EQ(grid.GetItem(0, 0), 4);
  EXPECT_EQ(grid.GetItem(1, 1), 0);
  EXPECT_EQ(grid.GetItem(-1, 0), 4);
  EXPECT_EQ(grid.Count(), 3);  // cells differing from the new default
}

TEST(GridTest, ResizeKeepsTheOverlapAtItsCoordinates) {
  Grid<int> grid;
  grid.SetSize(2, 2, 0);
  grid.SetItem(0, 0, 1);
  grid.SetItem(1, 0, 2);
  grid.SetItem(0, 1, 3);
  grid.SetItem(1, 1, 4);
  grid.SetSize(3, 3, 9);
  // The value 3 at (0, 1) moves from index 2 to index 3 because rows are now three wide; new cells
  // take 9.
  EXPECT_EQ(Cells(grid), (std::vector<int>{1, 2, 9, 3, 4, 9, 9, 9, 9}));
  grid.SetSize(1, 2, 0);
  EXPECT_EQ(Cells(grid), (std::vector<int>{1, 3}));
}

TEST(GridTest, RefusedSizeKeepsCellsButTakesTheDefault) {
  struct Case {
    int x, y;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{{0, 5, "Size x is less than 1"},
                                         {-3, -3, "Size x is less than 1"},
                                         {5, 0, "Size y is less than 1"}}) {
    Grid<int> grid;
    grid.SetSize(2, 1, 0);
    grid.SetItem(1, 0, 6);
    SCOPED_TRACE(std::to_string(c.x) + " x " + std::to_string(c.y));
    vesktest::ExpectError<std::invalid_argument>([&] { grid.SetSize(c.x, c.y, 8); }, c.message);
    EXPECT_EQ(grid.SizeX(), 2);
    EXPECT_EQ(grid.SizeY(), 1);
    EXPECT_EQ(Cells(grid), (std::vector<int>{0, 6}));
    // The new default is stored even though the call threw, so outside reads now give 8.
    EXPECT_EQ(grid.GetItem(5, 5), 8);
  }
}

TEST(GridTest, ClearRestoresTheDefault) {
  Grid<int> grid;
  grid.Clear();  // no data yet
  grid.SetSize(2, 2, 1);
  grid.SetItem(0, 1, 5);
  grid.Clear();
  EXPECT_EQ(Cells(grid), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(grid.Count(), 0);
}

}  // namespace
}  // namespace vesk
