/*
 * Runs RandomDungenon over many seeds and checks rules that hold whatever map comes out, rather
 * than comparing with stored maps. The usual order is to seed the global random state, set the
 * options, call Generate and then read tiles, rooms and box slots; RandomBoxs comes after that
 * because it uses up the slots Generate found. A listener catches the map between joining the
 * regions and removing dead ends. Two helpers, a flood fill and a plain repeated scan, give
 * independent answers to check the results against.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Random.h"
#include "support/ExpectError.h"
#include "vesk/world/Direction.h"
#include "vesk/world/RandomDungenon.h"
#include "vesk/world/RandomX.h"
#include "vesk/world/SlotChecks.h"

namespace vesk {
namespace {

struct Config {
  const char* name;
  int width;
  int height;
  bool facadeSettings;  // rooms 2..4, winding 15, extra doors 20
};

struct Snapshot {
  // Copies, not references, because dead-end removal goes on to change the dungeon's own grids.
  Grid<TileType> tiles;
  Grid<int> regions;
  int events = 0;
  std::vector<std::tuple<int, int, TileType>> eventArguments;
};

// Generates with a listener that copies the map at the change event, which
// fires after the regions are connected and before dead ends are removed.
Snapshot GenerateWithSnapshot(RandomDungenon& dungeon, const Config& config) {
  Snapshot snapshot;
  dungeon.AddDungenonDataChangedListener([&](int x, int y, TileType tile) {
    ++snapshot.events;
    snapshot.eventArguments.emplace_back(x, y, tile);
    snapshot.tiles = dungeon.DungenonData();
    snapshot.regions = dungeon.DungenonRegions();
  });
  if (config.facadeSettings) {
    // The upper bound is exclusive, so this draws 2, 3 or 4. The options have to be set before
    // Generate to affect the map.
    dungeon.RandomRooms(2, 5);
    dungeon.SetWindingPercent(15);
    dungeon.SetExtraConnectorChance(20);
  }
  dungeon.Generate(config.width, config.height);
  return snapshot;
}

bool InRoom(const std::vector<RectInt>& rooms, int x, int y) {
  for (const RectInt& room : rooms) {
    // Strict on the right and bottom, unlike RectInt::Contains: a room at x = 1 of width 3 covers
    // 1 to 3, and column 4 is already outside it.
    if (x >= room.X && x < room.Right() && y >= room.Y && y < room.Bottom()) {
      return true;
    }
  }
  return false;
}

// Other tests pick entries by position: index 1 must stay a 51 x 51 map for
// RemoveExtraWallsEmptiesOnlyBuriedWalls, and seed % 4 needs four entries.
const std::vector<Config> kConfigs = {
    {"facade 51x51", 51, 51, true},
    {"defaults 51x51", 51, 51, false},
    {"defaults 21x31", 21, 31, false},
    {"facade 31x15", 31, 15, true},
};

TEST(RandomDungenonTest, GeneratedMapsKeepTheirInvariants) {
  int walledUpChecked = 0;
  for (const Config& config : kConfigs) {
    for (int seed = 0; seed < 40; ++seed) {
      SCOPED_TRACE(std::string(config.name) + " seed " + std::to_string(seed));
      engine::Random::InitState(seed);
      RandomDungenon dungeon;
      const Snapshot before = GenerateWithSnapshot(dungeon, config);
      const Grid<TileType>& tiles = dungeon.DungenonData();
      const int w = config.width;
      const int h = config.height;

      // Without an event there is no eventArguments[0] to read, and the snapshot grids were never
      // filled.
      ASSERT_EQ(before.events, 1);
      EXPECT_EQ(before.eventArguments[0], std::make_tuple(0, 0, TileType::Wall));
      EXPECT_TRUE(dungeon.CanEmitDungenonDataChangedEvent());
      EXPECT_EQ(dungeon.DungenonBounds(), RectInt(0, 0, w, h));

      const std::vector<RectInt>& rooms = dungeon.Rooms();
      // NumRoomTries is met as a number of rooms placed, not of attempts.
      ASSERT_EQ(static_cast<int>(rooms.size()), dungeon.NumRoomTries());
      for (std::size_t i = 0; i < rooms.size(); ++i) {
        const RectInt& room = rooms[i];
        // Odd corners with odd sizes leave even rows and columns for walls: X = 1 and width 3 give
        // Right = 4, a wall column.
        EXPECT_EQ(room.X % 2, 1);
        EXPECT_EQ(room.Y % 2, 1);
        const std::set<std::pair<int, int>> shapes = {{3, 3}, {5, 3}, {3, 5}};
        EXPECT_TRUE(shapes.contains({room.Width, room.Height}));
        // Bottom is even, so with h = 51 it is at most 48 and the last room row is 47. Right may
        // reach 50 with w = 51, which still leaves the last column free.
        EXPECT_LT(room.Bottom(), h - 1);
        EXPECT_LE(room.Right(), w);
        for (std::size_t j = i + 1; j < rooms.size(); ++j) {
          // Touching edges count as intersecting, so passing means at least one line of cells lies
          // between two rooms.
          EXPECT_FALSE(room.IntersectsWith(rooms[j]));
        }
      }

      for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
          const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
          if (border) {
            EXPECT_EQ(tiles.GetItem(x, y), TileType::Wall) << x << "," << y;
          }
          // Before dead ends go, rooms and mazes together have opened each cell with odd x and y.
          if (x % 2 == 1 && y % 2 == 1) {
            EXPECT_EQ(before.tiles.GetItem(x, y), TileType::Floor) << x << "," << y;
          }
          // Open at the snapshot and wall now means dead-end removal closed the cell, which must
          // also have reset its region to -1.
          const bool walledUp =
              before.tiles.GetItem(x, y) != TileType::Wall && tiles.GetItem(x, y) == TileType::Wall;
          if (walledUp && !InRoom(rooms, x, y)) {
            EXPECT_EQ(dungeon.DungenonRegions().GetItem(x, y), -1) << x << "," << y;
            ++walledUpChecked;
          }
        }
      }

      const std::vector<Vector2Int>& slots = dungeon.BoxSlotsWaitingFor();
      EXPECT_FALSE(slots.empty());
      for (const Vector2Int& slot : slots) {
        EXPECT_TRUE(dungeon.IsWaitForBox(slot.x, slot.y));
        EXPECT_GE(slot.x, 1);
        EXPECT_LE(slot.x, w - 2);
        EXPECT_GE(slot.y, 1);
        EXPECT_LE(slot.y, h - 2);
      }
      vesktest::ExpectNoSlotsTouch(slots);
    }
  }
  EXPECT_GT(walledUpChecked, 0);  // dead ends were removed and looked at
}

TEST(RandomDungenonTest, SameSeedGivesTheSameMap) {
  const auto generate = [](int seed) {
    engine::Random::InitState(seed);
    RandomDungenon dungeon;
    GenerateWithSnapshot(dungeon, kConfigs[0]);
    // Copied out because the dungeon is destroyed when the lambda returns.
    return std::vector<TileType>(dungeon.DungenonData().begin(), dungeon.DungenonData().end());
  };
  EXPECT_EQ(generate(3), generate(3));
  EXPECT_NE(generate(3), generate(4));
}

// A layout where no remaining connector could change the merge any more used
// to repeat picks for ever with these settings and this seed.
TEST(RandomDungenonTest, ConnectingEndsWhenNoConnectorCanChangeAnything) {
  engine::Random::InitState(15);
  RandomDungenon dungeon;
  // Returning at all is the main result here; the checks after it only confirm that the run
  // produced a map.
  GenerateWithSnapshot(dungeon, kConfigs[0]);
  EXPECT_EQ(dungeon.DungenonData().GetItem(0, 0), TileType::Wall);
  EXPECT_FALSE(dungeon.BoxSlotsWaitingFor().empty());
}

// Open cells (anything but Wall) reachable from one of them, against all.
bool IsJoined(const Grid<TileType>& tiles) {
  std::vector<Vector2Int> open;
  for (int x = 0; x < tiles.SizeX(); ++x) {
    for (int y = 0; y < tiles.SizeY(); ++y) {
      if (tiles.GetItem(x, y) != TileType::Wall) open.emplace_back(x, y);
    }
  }
  // A map without open cells counts as joined, and open.front() below needs at least one.
  if (open.empty()) return true;
  Grid<bool> seen;
  seen.SetSize(tiles.SizeX(), tiles.SizeY(), false);
  std::vector<Vector2Int> stack = {open.front()};
  // Cells are marked when pushed, not when popped, so none is stacked twice and reached counts
  // each once.
  seen.SetItem(open.front().x, open.front().y, true);
  std::size_t reached = 0;
  while (!stack.empty()) {
    const Vector2Int cell = stack.back();
    stack.pop_back();
    ++reached;
    for (const Vector2Int& d : Direction::CARDINAL) {
      const Vector2Int next = cell + d;
      // Outside reads give false for seen and the default for tiles, which need not be Wall.
      // Writes there are dropped, so without this test the fill could run on outside the map
      // forever.
      const bool inMap =
          next.x >= 0 && next.y >= 0 && next.x < tiles.SizeX() && next.y < tiles.SizeY();
      if (inMap && !seen.GetItem(next.x, next.y) &&
          tiles.GetItem(next.x, next.y) != TileType::Wall) {
        seen.SetItem(next.x, next.y, true);
        stack.push_back(next);
      }
    }
  }
  return reached == open.size();
}

// With the facade's settings small maps used to leave parts that no door
// joins (15 x 15 seed 52) or to cycle for ever while connecting (15 x 15
// seed 319, 15 x 19 seed 493).
TEST(RandomDungenonTest, SmallMapsEndJoined) {
  // 16 x 20 is the one even pair: its far borders fall on the odd coordinates 15 and 19, unlike in
  // the other sizes.
  const std::vector<std::pair<int, int>> sizes = {{15, 15}, {15, 19}, {17, 17},
                                                  {16, 20}, {21, 21}, {31, 15}};
  for (const auto& [width, height] : sizes) {
    for (int seed = 0; seed < 1500; ++seed) {
      engine::Random::InitState(seed);
      RandomDungenon dungeon;
      dungeon.RandomRooms(2, 5);
      dungeon.SetWindingPercent(15);
      dungeon.SetExtraConnectorChance(20);
      dungeon.Generate(width, height);
      // This looks at the finished map, so dead-end removal must not have cut anything off either.
      ASSERT_TRUE(IsJoined(dungeon.DungenonData())) << width << " x " << height << " seed " << seed;
    }
  }
}

// The literal removal: full scans until one changes nothing.
void RemoveDeadEndsByFullScans(Grid<TileType>& tiles, Grid<int>& regions) {
  const int w = tiles.SizeX();
  const int h = tiles.SizeY();
  // Marks dead ends spared from removal. They stay open but no longer count as exits, and they are
  // not visited again.
  Grid<bool> kept;
  kept.SetSize(w, h, false);
  bool changed = true;
  // Each change either walls a cell or keeps it, and both are skipped from then on, so the loop
  // must end.
  while (changed) {
    changed = false;
    // The border is left out, so the four neighbours read below always lie on the map.
    for (int x = 1; x <= w - 2; ++x) {
      for (int y = 1; y <= h - 2; ++y) {
        if (tiles.GetItem(x, y) == TileType::Wall || kept.GetItem(x, y)) {
          continue;
        }
        int exits = 0;
        bool besideKept = false;
        for (const Vector2Int& d : Direction::CARDINAL) {
          // A kept neighbour is no exit, but keeping spreads: if the end of a corridor is kept,
          // the next cell has one exit and besideKept, so it is kept too, and so on until a
          // junction with two other exits stops it.
          if (kept.GetItem(x + d.x, y + d.y)) {
            besideKept = true;
          } else if (tiles.GetItem(x + d.x, y + d.y) != TileType::Wall) {
            ++exits;
          }
        }
        // Only a single exit makes a dead end. An isolated cell with none and a passage with two
        // are left alone.
        if (exits != 1) {
          continue;
        }
        // Drawn before besideKept is looked at, so each dead end costs one number; the comparison
        // with RemoveDeadEnds depends on equal draws.
        const int roll = RandomX::Next(0, 60);
        // Only 0 and 59 are multiples of 59 in this range, so those two rolls keep a cell that has
        // no kept neighbour.
        if (!besideKept && roll % 59 != 0) {
          // The wall takes effect within the same scan, so a corridor running towards higher x can
          // vanish in one pass.
          tiles.SetItem(x, y, TileType::Wall);
        } else {
          kept.SetItem(x, y, true);
        }
        regions.SetItem(x, y, -1);
        changed = true;
      }
    }
  }
}

TEST(RandomDungenonTest, DeadEndRemovalMatchesRepeatedFullScans) {
  std::vector<std::pair<Grid<TileType>, Grid<int>>> maps;
  for (int seed = 0; seed < 12; ++seed) {
    engine::Random::InitState(seed);
    RandomDungenon dungeon;
    const Snapshot before =
        GenerateWithSnapshot(dungeon, kConfigs[static_cast<std::size_t>(seed % 4)]);
    maps.emplace_back(before.tiles, before.regions);
  }
  for (int seed = 0; seed < 12; ++seed) {  // noise: odd shapes the mazes never make
    engine::Random::InitState(100 + seed);
    Grid<TileType> tiles;
    Grid<int> regions;
    tiles.SetSize(17 + seed, 13, TileType::Empty);
    regions.SetSize(17 + seed, 13, -1);
    for (int x = 0; x < tiles.SizeX(); ++x) {
      for (int y = 0; y < tiles.SizeY(); ++y) {
        tiles.SetItem(x, y, RandomX::Next(0, 100) < 55 ? TileType::Floor : TileType::Wall);
        // With y below 13, x * 100 + y differs for each cell, so a missed or misplaced reset to -1
        // shows up.
        regions.SetItem(x, y, x * 100 + y);
      }
    }
    maps.emplace_back(tiles, regions);
  }
  for (std::size_t i = 0; i < maps.size(); ++i) {
    SCOPED_TRACE("map " + std::to_string(i));
    // Plain auto copies the pair, so both removals start from the same untouched map.
    auto [fastTiles, fastRegions] = maps[i];
    auto [scanTiles, scanRegions] = maps[i];
    engine::Random::InitState(static_cast<int>(i));
    RandomDungenon::RemoveDeadEnds(fastTiles, fastRegions);
    // The next number after the run reveals how far the random state moved; the wide range makes
    // an accidental match unlikely.
    const int fastNext = RandomX::Next(0, 1 << 30);
    engine::Random::InitState(static_cast<int>(i));
    RemoveDeadEndsByFullScans(scanTiles, scanRegions);
    const int scanNext = RandomX::Next(0, 1 << 30);
    EXPECT_TRUE(std::equal(fastTiles.begin(), fastTiles.end(), scanTiles.begin()));
    EXPECT_TRUE(std::equal(fastRegions.begin(), fastRegions.end(), scanRegions.begin()));
    EXPECT_EQ(fastNext, scanNext) << "a different number of draws";
  }
}

TEST(RandomDungenonTest, RandomBoxsPlacesAtMostTheSlotsThereAre) {
  engine::Random::InitState(21);
  RandomDungenon dungeon;
  GenerateWithSnapshot(dungeon, kConfigs[0]);
  // A copy, because RandomBoxs shortens the dungeon's own list.
  const std::vector<Vector2Int> slots = dungeon.BoxSlotsWaitingFor();
  ASSERT_GT(slots.size(), 3u);

  dungeon.RandomBoxs(2);
  EXPECT_EQ(dungeon.BoxSlotsWaitingFor().size(), slots.size() - 2);
  EXPECT_FALSE(dungeon.MonsterMustFillSlots().empty());
  for (const Vector2Int& cell : dungeon.MonsterMustFillSlots()) {
    EXPECT_TRUE(IsOpenTile(dungeon.Item(cell)));
  }
  const Grid<TileType> afterTwo = dungeon.DungenonData();

  dungeon.RandomBoxs(0);
  // The list belongs to the latest call: asking for no boxes empties it but leaves the two already
  // placed.
  EXPECT_TRUE(dungeon.MonsterMustFillSlots().empty());
  EXPECT_TRUE(std::equal(afterTwo.begin(), afterTwo.end(), dungeon.DungenonData().begin()));

  // Far more than there are slots, so the number placed is capped by the slots left.
  dungeon.RandomBoxs(100000);
  EXPECT_TRUE(dungeon.BoxSlotsWaitingFor().empty());
  for (const Vector2Int& slot : slots) {
    EXPECT_EQ(dungeon.Item(slot), TileType::Item) << slot.ToString();
  }
  const auto boxes =
      std::count(dungeon.DungenonData().begin(), dungeon.DungenonData().end(), TileType::Item);
  // The total equals the original slot count, so no box stands outside a slot.
  EXPECT_EQ(static_cast<std::size_t>(boxes), slots.size());
}

TEST(RandomDungenonTest, ReadsOutsideTheMapAreEmpty) {
  RandomDungenon dungeon;
  dungeon.SetNumRoomTries(1);
  engine::Random::InitState(1);
  dungeon.Generate(11, 11);
  EXPECT_EQ(dungeon.Item(10, 10), TileType::Wall);
  EXPECT_EQ(dungeon.Item(11, 3), TileType::Empty);
  EXPECT_EQ(dungeon.Item(Vector2Int(3, 11)), TileType::Empty);
  EXPECT_FALSE(dungeon.ByPass(1, 1));
}

TEST(RandomDungenonTest, RefusesWhatCannotBeGenerated) {
  struct Case {
    int rooms;
    int width;
    int height;
    const char* message;  // a regular expression
  };
  // The 4 x 6 limit follows from the room rules: the smallest room at (1, 1) has Right and Bottom
  // 4, Right may equal the width, and Bottom must be below height - 1, so the height is at least
  // 6. Negative sizes are reported ahead of this, even when no room is wanted.
  const std::vector<Case> cases = {
      {2, 3, 9, "Map 3 x 9 is too small for a room: rooms need at least 4 x 6"},
      {2, 9, 5, "Map 9 x 5 is too small for a room: rooms need at least 4 x 6"},
      {2, 0, 9, "Map 0 x 9 is too small for a room: rooms need at least 4 x 6"},
      {2, 9, -2, "Size y is negative: -2"},
      {0, -1, 9, "Size x is negative: -1"},
      {200, 21, 21, "Cannot place room [0-9]+ of 200 on a 21 x 21 map after 100000 tries"},
  };
  for (const Case& c : cases) {
    engine::Random::InitState(5);
    RandomDungenon dungeon;
    dungeon.SetNumRoomTries(1);
    // A finished 9 x 9 map comes first, so each refusal has something it must leave unchanged.
    dungeon.Generate(9, 9);
    const std::vector<TileType> kept(dungeon.DungenonData().begin(), dungeon.DungenonData().end());
    dungeon.SetNumRoomTries(c.rooms);
    vesktest::ExpectError<std::exception>([&] { dungeon.Generate(c.width, c.height); },
                                          testing::MatchesRegex(c.message));
    // In the 200-room case some rooms may have been placed before the failure; none of them may
    // remain.
    EXPECT_EQ(dungeon.Rooms().size(), 1u);
    EXPECT_EQ(dungeon.DungenonWidth(), 9);
    EXPECT_EQ(std::vector<TileType>(dungeon.DungenonData().begin(), dungeon.DungenonData().end()),
              kept);
  }
}

TEST(RandomDungenonTest, NegativeRoomCountsPlaceNoRooms) {
  engine::Random::InitState(3);
  RandomDungenon drawn;
  bool negativeDrawn = false;
  for (int i = 0; i < 50; ++i) {
    drawn.RandomRooms(-1, 3);
    ASSERT_GE(drawn.NumRoomTries(), -1);
    ASSERT_LT(drawn.NumRoomTries(), 3);
    negativeDrawn = negativeDrawn || drawn.NumRoomTries() == -1;
  }
  EXPECT_TRUE(negativeDrawn);
  RandomDungenon dungeon;
  dungeon.RandomRooms(-4, -2);
  EXPECT_LT(dungeon.NumRoomTries(), -2);
  dungeon.Generate(5, 5);  // too small for any room, and none is wanted
  EXPECT_TRUE(dungeon.Rooms().empty());
  EXPECT_NE(
      std::count(dungeon.DungenonData().begin(), dungeon.DungenonData().end(), TileType::Wall),
      25);  // a maze grew
  dungeon.SetNumRoomTries(-4);
  // The setter stores a negative count as it is instead of raising it to zero.
  EXPECT_EQ(dungeon.NumRoomTries(), -4);
}

TEST(RandomDungenonTest, MapWithoutCellsGeneratesWhenNoRoomIsWanted) {
  for (const auto& [width, height] : std::vector<std::pair<int, int>>{{0, 9}, {9, 0}, {0, 0}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    RandomDungenon dungeon;
    dungeon.SetNumRoomTries(2);
    dungeon.Generate(15, 15);  // an earlier run's map and rooms
    dungeon.SetNumRoomTries(0);
    Snapshot snapshot = GenerateWithSnapshot(dungeon, {"empty", width, height, false});
    EXPECT_EQ(dungeon.DungenonWidth(), width);
    EXPECT_EQ(dungeon.DungenonHeight(), height);
    EXPECT_EQ(dungeon.DungenonBounds(), RectInt(0, 0, width, height));
    // Zero sizes are accepted here although Grid::SetSize refuses them, and the earlier 15 x 15
    // cells must be gone.
    EXPECT_EQ(dungeon.DungenonData().begin(), dungeon.DungenonData().end());
    EXPECT_EQ(dungeon.Item(0, 0), TileType::Empty);
    ASSERT_EQ(snapshot.events, 1);
    // The event still fires, with Empty because (0, 0) is outside a map without cells.
    EXPECT_EQ(snapshot.eventArguments[0], std::make_tuple(0, 0, TileType::Empty));
    EXPECT_TRUE(dungeon.BoxSlotsWaitingFor().empty());
    // Rooms of the earlier run stay in the list even though the map is now empty.
    EXPECT_EQ(dungeon.Rooms().size(), 2u);
  }
}

TEST(RandomDungenonTest, SmallMapWithoutRoomsStillGenerates) {
  RandomDungenon dungeon;
  dungeon.SetNumRoomTries(0);
  dungeon.Generate(3, 3);
  // (1, 1) is the only inner cell. It has no exits, so dead-end removal, which needs exactly one,
  // leaves it open.
  EXPECT_EQ(dungeon.Item(1, 1), TileType::Floor);
  EXPECT_TRUE(dungeon.Rooms().empty());
}

TEST(RandomDungenonTest, SecondRunCountsAndAvoidsTheFirstRunsRooms) {
  engine::Random::InitState(11);
  RandomDungenon dungeon;
  dungeon.SetNumRoomTries(3);
  dungeon.Generate(51, 51);
  const std::vector<RectInt> first = dungeon.Rooms();
  // Rooms carry over between runs and the count is a total, so five means two more beside the
  // first three.
  dungeon.SetNumRoomTries(5);
  dungeon.Generate(51, 51);
  ASSERT_EQ(dungeon.Rooms().size(), 5u);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), dungeon.Rooms().begin()));
  EXPECT_FALSE(dungeon.Rooms()[3].IntersectsWith(first[0]));
  dungeon.Generate(51, 51);  // already five: no new room
  EXPECT_EQ(dungeon.Rooms().size(), 5u);
}

TEST(RandomDungenonTest, RemoveExtraWallsEmptiesOnlyBuriedWalls) {
  engine::Random::InitState(2);
  RandomDungenon dungeon;
  GenerateWithSnapshot(dungeon, kConfigs[1]);
  // Copied because RemoveExtraWalls edits the map in place, and burial is judged by the walls as
  // they were before it.
  const Grid<TileType> before = dungeon.DungenonData();
  dungeon.RemoveExtraWalls();
  const Grid<TileType>& after = dungeon.DungenonData();
  int emptied = 0;
  for (int x = 0; x < 51; ++x) {
    for (int y = 0; y < 51; ++y) {
      bool allWalls = true;
      for (const Vector2Int& d : Direction::ALL) {
        const int nx = x + d.x;
        const int ny = y + d.y;
        // Neighbours outside the map are ignored, so a corner needs just its three inner
        // neighbours to be walls.
        if (nx >= 0 && ny >= 0 && nx < 51 && ny < 51) {
          allWalls = allWalls && before.GetItem(nx, ny) == TileType::Wall;
        }
      }
      const bool buried = before.GetItem(x, y) == TileType::Wall && allWalls;
      EXPECT_EQ(after.GetItem(x, y), buried ? TileType::Empty : before.GetItem(x, y))
          << x << "," << y;
      emptied += buried ? 1 : 0;
    }
  }
  EXPECT_GT(emptied, 0);
  // The corner is buried here because (1, 1) was walled up as a dead end; on a map where that cell
  // stays open, the corner stays Wall.
  EXPECT_EQ(after.GetItem(0, 0), TileType::Empty);
}

}  // namespace
}  // namespace vesk
