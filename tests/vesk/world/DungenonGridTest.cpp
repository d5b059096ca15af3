/*
 * Checks how a level grid hands out free cells, box slots, monster slots and teleport slots, and
 * how tile changes take cells back out of those lists. Grids come either from DungeonGenerator
 * with a fixed seed or from Draw, which builds a small map whose slots can be counted by hand. A
 * cell handed out leaves the live pool of its container, and box and monster slots can then be
 * found in the container's WaitForDeletePool. SetItem is the link between tiles and lists:
 * changing a tile can drop its cell from the empty, box and monster slots.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "support/ExpectError.h"
#include "vesk/world/DungenonGrid.h"
#include "vesk/world/DungeonGenerator.h"

namespace vesk {
namespace {

// A grid drawn in text ('#' wall, '.' floor, 'I' item, ' ' empty), with its
// empty slots listed.
DungenonGrid Draw(const std::vector<std::string>& rows) {
  // The first row sets the width, so `rows` must not be empty, and row 0 is y = 0.
  DungenonGrid grid;
  grid.SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), TileType::Empty);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      const char c = rows[y][x];
      const TileType tile = c == '#'   ? TileType::Wall
                            : c == '.' ? TileType::Floor
                            : c == 'I' ? TileType::Item
                                       : TileType::Empty;
      grid.SetItem(static_cast<int>(x), static_cast<int>(y), tile);
    }
  }
  // This has to follow the tile loop: SetItem removes cells from the empty slots but does not add
  // a cell that becomes floor.
  grid.UpdateEmptySlots();
  return grid;
}

// Adds `points` to `boxes` and gives the grid one box container sharing its lists.
void ShareBoxSlots(DungenonGrid& grid, HPVectorContainer& boxes,
                   const std::vector<Vector2Int>& points) {
  // The grid shares the lists of `boxes` and does not copy them, so a test can watch its own
  // container to see what the grid removes.
  boxes.Add(points);
  grid.UpdateBoxSlotsWaitingFor(std::span<const HPVectorContainer>(&boxes, 1));
}

// Missing containers count as not containing the point, so a false result alone does not show that
// containers exist.
bool InAny(const std::optional<std::vector<HPVectorContainer>>& containers, const Vector2Int& p) {
  if (!containers) return false;
  return std::any_of(containers->begin(), containers->end(),
                     [&p](const HPVectorContainer& c) { return c.Contains(p); });
}

TEST(DungenonGridTest, BoxHandedOutAndThenFilledLeavesEveryContainer) {
  engine::Random::InitState(2);
  DungeonGenerator generator;
  DungenonGrid& grid = generator.Generate(9, 9, "square");
  const auto boxes = grid.RandomBoxSlots(1, 0);
  ASSERT_TRUE(boxes.has_value());
  ASSERT_EQ(boxes->size(), 1u);
  const Vector2Int box = (*boxes)[0];
  EXPECT_EQ(box, (*grid.BoxSlotsWaitFor())[0].WaitForDeletePool()[0]);  // square: first point
  // Handing out a box takes it from its box container but not from the empty slots; that happens
  // when the tile is filled.
  EXPECT_TRUE(grid.EmptySlots().Contains(box));

  grid.SetItem(box.x, box.y, TileType::Item);
  EXPECT_FALSE(InAny(grid.BoxSlotsWaitFor(), box));
  EXPECT_FALSE(InAny(grid.MonsterSlotsWaitFor(), box));
  EXPECT_FALSE(grid.EmptySlots().Contains(box));
  // The 9x9 room has 7 * 7 = 49 floor cells inside its walls, less the one now holding the item.
  EXPECT_EQ(grid.EmptySlots().Count(), 48);
}

// A count of zero gives an empty list or null depending on the algorithm and level. Callers must
// handle both, and in either case no free cell is used up.
TEST(DungenonGridTest, ZeroBoxesGiveEmptyOrNull) {
  struct Case {
    const char* algorithm;
    int lv;
    bool null;
  };
  for (const Case& c : std::vector<Case>{{"cave", 0, false},
                                         {"cave", 2, false},
                                         {"cave", 3, true},
                                         {"square", 0, true},
                                         {"square", 3, true}}) {
    engine::Random::InitState(4);
    DungeonGenerator generator;
    DungenonGrid& grid = generator.Generate(21, 21, c.algorithm);
    const int emptyBefore = grid.EmptySlots().Count();
    const auto boxes = grid.RandomBoxSlots(0, c.lv);
    EXPECT_EQ(!boxes.has_value(), c.null) << c.algorithm << " lv " << c.lv;
    if (boxes) {
      EXPECT_TRUE(boxes->empty());
    }
    EXPECT_EQ(grid.EmptySlots().Count(), emptyBefore);
  }
}

TEST(DungenonGridTest, BoxesOnARandomLevelOpenMonsterSlotsBesideThem) {
  engine::Random::InitState(6);
  DungeonGenerator generator;
  DungenonGrid& grid = generator.Generate(31, 31, "cave");
  const auto firstFilled =
      std::find_if(grid.BoxSlotsWaitFor()->begin(), grid.BoxSlotsWaitFor()->end(),
                   [](const HPVectorContainer& c) { return c.Count() > 0; });
  ASSERT_NE(firstFilled, grid.BoxSlotsWaitFor()->end());
  // Taken before the call, because handing out boxes shrinks this count. Boxes come from the first
  // container that has points, so fewer than three are possible.
  const int expected = std::min(3, firstFilled->Count());
  const auto boxes = grid.RandomBoxSlots(3, 1);
  ASSERT_TRUE(boxes.has_value());
  ASSERT_EQ(static_cast<int>(boxes->size()), expected);
  for (const Vector2Int& box : *boxes) {
    EXPECT_TRUE(firstFilled->WaitForDeletePool().end() !=
                std::find(firstFilled->WaitForDeletePool().begin(),
                          firstFilled->WaitForDeletePool().end(), box));
  }
  // Index 1 is the level given to RandomBoxSlots: cells beside a box go into the monster container
  // of that level.
  const HPVectorContainer& monsters = (*grid.MonsterSlotsWaitFor())[1];
  ASSERT_GT(monsters.Count(), 0);
  for (const Vector2Int& cell : monsters.DataPool()) {
    EXPECT_TRUE(IsOpenTile(grid.GetItem(cell.x, cell.y)));
    // A cell is listed in one place at a time: once it is a monster slot it is no longer a general
    // empty slot.
    EXPECT_FALSE(grid.EmptySlots().Contains(cell)) << cell.ToString();
    const bool besideBox = std::any_of(boxes->begin(), boxes->end(), [&cell](const Vector2Int& b) {
      return std::abs(b.x - cell.x) + std::abs(b.y - cell.y) == 1;
    });
    EXPECT_TRUE(besideBox) << cell.ToString();
  }
  const auto monster = grid.RandomMonsterSlot();
  ASSERT_TRUE(monster.has_value());
  // The drawn monster slot moves to the end of the container's delete pool, which shows that it
  // came from level 1.
  EXPECT_TRUE(monsters.WaitForDeletePool().back() == *monster);
}

TEST(DungenonGridTest, MazeGridHandsOutPassableBoxSlotsWithoutMonsterContainers) {
  engine::Random::InitState(8);
  DungeonGenerator generator;
  generator.GenerateRoomsAndMaze(21, 21);
  DungenonGrid& grid = generator.GetGrid();
  // This generator sets up no monster containers. Boxes must still be handed out, and doing so
  // must not create the containers.
  ASSERT_FALSE(grid.MonsterSlotsWaitFor().has_value());
  const auto boxes = grid.RandomBoxSlots(2, 0);
  ASSERT_TRUE(boxes.has_value());
  EXPECT_EQ(boxes->size(), 2u);
  EXPECT_FALSE(grid.MonsterSlotsWaitFor().has_value());
}

TEST(DungenonGridTest, PassableSlotNeedsItsOpenNeighboursInOneArc) {
  DungenonGrid grid = Draw({
      "#####",
      "#...#",
      "##.##",
      "#...#",
      "#####",
  });
  ASSERT_EQ(grid.EmptySlots().Count(), 7);
  engine::Random::InitState(1);
  std::set<std::pair<int, int>> handed;
  // Each slot handed out is used up, so the loop ends when just unsuitable cells remain. A set is
  // compared because the order is random.
  while (const auto slot = grid.RandomPassableSlot()) {
    handed.insert({slot->x, slot->y});
  }
  // The corridor cell (2, 2) and the cells (2, 1), (2, 3) join two sides.
  EXPECT_EQ(handed, (std::set<std::pair<int, int>>{{1, 1}, {3, 1}, {1, 3}, {3, 3}}));
  // 7 floor cells less the 4 corners handed out. The rejected three stay available for other uses.
  EXPECT_EQ(grid.EmptySlots().Count(), 3);
}

// Rejected cells go back to the live pool only; a later change of one of them
// must still remove it, or a wall would be handed out as free space.
TEST(DungenonGridTest, RejectedPassableSlotIsDroppedWhenItsTileChanges) {
  DungenonGrid grid = Draw({
      "#####",
      "##.##",
      "##.##",
      "##.##",
      "#####",
  });
  ASSERT_EQ(grid.EmptySlots().Count(), 3);
  engine::Random::InitState(3);
  // Even the two ends of the corridor are rejected, although each has a single open neighbour, so
  // a narrow passage offers no passable slot.
  EXPECT_EQ(grid.RandomPassableSlot(), std::nullopt);
  EXPECT_EQ(grid.EmptySlots().Count(), 3);
  EXPECT_TRUE(grid.EmptySlots().WaitForDeletePool().empty());

  grid.SetItem(2, 2, TileType::Wall);
  EXPECT_FALSE(grid.EmptySlots().Contains(Vector2Int(2, 2)));
  // Two of the three floor cells are left. Each draw uses one up, so a third draw finds nothing.
  for (int i = 0; i < 2; ++i) {
    const auto slot = grid.RandomOneEmptySlot();
    ASSERT_TRUE(slot.has_value());
    EXPECT_NE(*slot, Vector2Int(2, 2));
  }
  EXPECT_EQ(grid.RandomOneEmptySlot(), std::nullopt);
  EXPECT_EQ(grid.RandomMonsterSlot(), std::nullopt);
}

TEST(DungenonGridTest, TeleportFallsBackToBoxSlotsThenNull) {
  DungenonGrid grid = Draw({
      "#####",
      "##.##",
      "##.##",
      "#####",
  });
  EXPECT_EQ(grid.RandomTeleportSlot(), std::nullopt);  // no box containers
  HPVectorContainer boxes;
  ShareBoxSlots(grid, boxes, {Vector2Int(2, 1)});
  // One monster container is set up for each box container given.
  EXPECT_EQ(grid.MonsterSlotsWaitFor()->size(), 1u);
  // Neither floor cell is a passable slot, so the box slot is used instead, and the draw removes
  // it from the shared list.
  EXPECT_EQ(grid.RandomTeleportSlot(), Vector2Int(2, 1));
  EXPECT_EQ(boxes.Count(), 0);  // the grid shares the given lists
  EXPECT_EQ(grid.RandomTeleportSlot(), std::nullopt);
}

TEST(DungenonGridTest, TileChangesDropCellsFromTheBoxSlots) {
  DungenonGrid grid = Draw({
      "####",
      "#..I",
      "####",
  });
  HPVectorContainer boxes;
  ShareBoxSlots(grid, boxes,
                {Vector2Int(0, 0), Vector2Int(1, 1), Vector2Int(3, 1), Vector2Int(2, 1)});
  ASSERT_EQ(grid.EmptySlots().Count(), 2);

  grid.SetItem(0, 0, TileType::Floor);  // was a wall
  grid.SetItem(1, 1, TileType::Wall);   // was floor: also leaves the empty slots
  grid.SetItem(3, 1, TileType::Hall);   // was an item: stays a slot
  // The wall that became floor and the floor that became wall are gone, while the item that became
  // a hall stays. The remaining points keep their order.
  EXPECT_EQ(boxes.DataPool(), (std::vector<Vector2Int>{{3, 1}, {2, 1}}));
  // Just (2, 1) is left: (0, 0) is floor now but was not added to the empty slots.
  EXPECT_EQ(grid.EmptySlots().Count(), 1);

  grid.SetItem(3, 1, TileType::StairsDown);
  EXPECT_EQ(boxes.DataPool(), std::vector<Vector2Int>{Vector2Int(2, 1)});
  grid.SetItem(9, 9, TileType::Floor);  // outside: ignored
  EXPECT_EQ(grid.GetItem(9, 9), TileType::Empty);
  EXPECT_EQ(boxes.Count(), 1);
}

// A box handed out for a level without a monster container would have
// nowhere to put the monster slots beside it.
TEST(DungenonGridTest, LevelsWithoutAContainerAreRefusedWhenBoxesWouldBeHandedOut) {
  engine::Random::InitState(1);
  DungeonGenerator generator;
  // A cave level has four monster containers, so 0 and 3 are the lowest and highest levels
  // accepted.
  DungenonGrid& grid = generator.Generate(11, 11, "cave");
  struct Case {
    int n;
    int lv;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{{1, -1, "Level index -1 is outside 0 to 3"},
                                         {1, 4, "Level index 4 is outside 0 to 3"}}) {
    const int before = grid.EmptySlots().Count();
    vesktest::ExpectError<std::out_of_range>([&] { grid.RandomBoxSlots(c.n, c.lv); }, c.message);
    // The level is checked before any cell is taken, so a refused call leaves the free cells as
    // they were.
    EXPECT_EQ(grid.EmptySlots().Count(), before);
  }
}

// Counts below 1 hand out nothing, and then the level index does not matter;
// neither does it in square mode, which opens no monster slots.
TEST(DungenonGridTest, NegativeCountsAndSquareModeTakeAnyLevel) {
  struct Case {
    const char* algorithm;
    int n;
    int lv;
    std::size_t handed;
  };
  for (const Case& c : std::vector<Case>{{"cave", -1, 0, 0},
                                         {"cave", -5, 3, 0},
                                         {"cave", -1, 7, 0},
                                         {"cave", 0, -2, 0},
                                         {"square", -3, 0, 0},
                                         {"square", 2, 9, 2}}) {
    SCOPED_TRACE(std::string(c.algorithm) + " " + std::to_string(c.n) + " lv " +
                 std::to_string(c.lv));
    engine::Random::InitState(4);
    DungeonGenerator generator;
    DungenonGrid& grid = generator.Generate(21, 21, c.algorithm);
    const int emptyBefore = grid.EmptySlots().Count();
    const auto boxes = grid.RandomBoxSlots(c.n, c.lv);
    // Negative counts give an empty list even where a count of zero gives null, as for "cave" at
    // level 3 and for "square".
    ASSERT_TRUE(boxes.has_value());
    EXPECT_EQ(boxes->size(), c.handed);
    if (c.handed == 0) {
      EXPECT_EQ(grid.EmptySlots().Count(), emptyBefore);
      EXPECT_TRUE((*grid.BoxSlotsWaitFor())[0].WaitForDeletePool().empty());
    }
  }
}

TEST(DungenonGridTest, RemoveExtraWallsGoesThroughSetItem) {
  DungenonGrid grid = Draw({
      "#####",
      "#####",
      "##.##",
      "#####",
  });
  HPVectorContainer boxes;
  ShareBoxSlots(grid, boxes, {Vector2Int(0, 0)});
  grid.RemoveExtraWalls();
  EXPECT_EQ(grid.GetItem(0, 0), TileType::Empty);
  EXPECT_EQ(grid.GetItem(1, 1), TileType::Wall);  // beside the floor
  // Diagonal neighbours count too: (1, 1) and (3, 3) touch the floor at (2, 2) just by a corner
  // and stay, while (4, 3) is two columns away and is cleared.
  EXPECT_EQ(grid.GetItem(3, 3), TileType::Wall);
  EXPECT_EQ(grid.GetItem(4, 3), TileType::Empty);
  EXPECT_EQ(grid.GetItem(4, 0), TileType::Empty);
  // (0, 0) was listed as a box slot; it disappears because its wall was cleared through SetItem,
  // not written straight into the tiles.
  EXPECT_EQ(boxes.Count(), 0);
}

}  // namespace
}  // namespace vesk
