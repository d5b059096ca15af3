/*
 * Runs the random level generator over fixed seeds and several map sizes and checks properties
 * that must hold whatever was drawn, instead of comparing whole maps. Where the drawn map matters,
 * the shared random state is seeded before Generate, so a failure can be repeated. Further tests
 * cover the change event, refused input, a generator reused at another size, direction weights, a
 * walk that cannot finish and the trimming of walls. Where a loop over seeds may miss a case, the
 * test counts the hits and checks the total at the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Random.h"
#include "support/ExpectError.h"
#include "vesk/world/Direction.h"
#include "vesk/world/RandomLevelGenerator.h"
#include "vesk/world/SlotChecks.h"

namespace vesk {
namespace {

constexpr std::array<float, 4> kFacadeChance = {0.2f, 0.3f, 0.25f, 0.25f};

struct Size {
  int width;
  int height;
};

// Adds up the open tiles among the cardinal neighbours, from 0 to 4. It does no bounds check
// itself, so the cell should lie off the border, as in the dead-end loop, which scans 1 to w - 2.
int OpenSides(const Grid<TileType>& tiles, const Vector2Int& cell) {
  int open = 0;
  for (const Vector2Int& d : Direction::CARDINAL) {
    open += IsOpenTile(tiles.GetItem(cell.x + d.x, cell.y + d.y)) ? 1 : 0;
  }
  return open;
}

TEST(RandomLevelGeneratorTest, GeneratedMapsKeepTheirInvariants) {
  std::array<int, 4> slotsOfGrade{};
  int deadEnds = 0;
  for (const Size size : {Size{51, 51}, Size{10, 10}, Size{40, 12}, Size{13, 33}}) {
    for (int seed = 0; seed < 30; ++seed) {
      SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " seed " +
                   std::to_string(seed));
      engine::Random::InitState(seed);
      RandomLevelGenerator level;
      level.SetDirectionChance(kFacadeChance);
      level.Generate(size.width, size.height);
      const Grid<TileType>& tiles = level.DungenonData();
      const int w = size.width;
      const int h = size.height;

      for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
          if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
            EXPECT_EQ(tiles.GetItem(x, y), TileType::Wall) << x << "," << y;
          }
        }
      }

      const std::vector<RectInt>& rooms = level.Rooms();
      // ASSERT, not EXPECT: with no rooms, min_element and max_element below would return the end
      // iterator, which must not be dereferenced.
      ASSERT_GE(rooms.size(), 1u);
      ASSERT_LE(rooms.size(), 2u);
      const std::set<std::pair<int, int>> shapes = {{5, 5}, {7, 5}, {9, 5}, {5, 7}, {5, 9}};
      for (const RectInt& room : rooms) {
        EXPECT_TRUE(shapes.contains({room.Width, room.Height}));
        // Right() and Bottom() are exclusive, so the last room column is at most w - 3. On the 10
        // x 10 map a 5 x 5 room fits in one place only: X = 3 gives Right() = 8, which is below 9,
        // while X = 4 would give 9.
        EXPECT_GE(room.X, 3);
        EXPECT_GE(room.Y, 3);
        EXPECT_LT(room.Right(), w - 1);
        EXPECT_LT(room.Bottom(), h - 1);
        for (int x = room.X; x < room.Right(); ++x) {
          for (int y = room.Y; y < room.Bottom(); ++y) {
            // A room is a ring of floor around a solid core: 5 x 5 cells make 16 of floor and 9 of
            // wall.
            const bool outline =
                x == room.X || y == room.Y || x == room.Right() - 1 || y == room.Bottom() - 1;
            EXPECT_EQ(tiles.GetItem(x, y), outline ? TileType::Floor : TileType::Wall)
                << x << "," << y;
          }
        }
      }

      // Edge corridors run from the outermost rooms to the border, where no
      // wall clump can cover them.
      const auto byX = [](const RectInt& a, const RectInt& b) { return a.X < b.X; };
      const RectInt& left = *std::min_element(rooms.begin(), rooms.end(), byX);
      bool leftCorridor = false;
      for (int y = left.Y; y < left.Bottom(); ++y) {
        leftCorridor = leftCorridor || tiles.GetItem(1, y) == TileType::Floor;
      }
      EXPECT_TRUE(leftCorridor);
      const auto byBottom = [](const RectInt& a, const RectInt& b) {
        return a.Bottom() < b.Bottom();
      };
      // y grows towards the bottom, so the lowest room has the largest Bottom(), and h - 2 is the
      // last row before the border.
      const RectInt& bottom = *std::max_element(rooms.begin(), rooms.end(), byBottom);
      bool bottomCorridor = false;
      for (int x = bottom.X; x < bottom.Right(); ++x) {
        bottomCorridor = bottomCorridor || tiles.GetItem(x, h - 2) == TileType::Floor;
      }
      EXPECT_TRUE(bottomCorridor);

      std::vector<Vector2Int> slots;
      for (int grade = 1; grade <= 4; ++grade) {
        const HPVectorContainer& container =
            level.BoxSlotsWaitingFor()[static_cast<std::size_t>(grade - 1)];
        for (const Vector2Int& slot : container.DataPool()) {
          // The grade is recounted from the finished map, so a slot whose surroundings changed
          // after it was recorded would show up here.
          EXPECT_EQ(OpenSides(tiles, slot), grade) << slot.ToString();
          slots.push_back(slot);
        }
        slotsOfGrade[static_cast<std::size_t>(grade - 1)] += container.Count();
      }
      EXPECT_FALSE(slots.empty());
      vesktest::ExpectNoSlotsTouch(slots);
      // A floor dead end is a grade-1 slot unless a slot already sits beside it.
      for (int x = 1; x < w - 1; ++x) {
        for (int y = 1; y < h - 1; ++y) {
          const Vector2Int cell(x, y);
          if (tiles.GetItem(x, y) != TileType::Floor || OpenSides(tiles, cell) != 1) {
            continue;
          }
          // Diagonal neighbours count as beside. The cell itself is left out, so a slot on the
          // dead end has to pass through isSlot, which looks in the grade-1 container.
          const bool nearSlot = std::any_of(slots.begin(), slots.end(), [&](const Vector2Int& s) {
            const Vector2Int d = s - cell;
            return std::abs(d.x) <= 1 && std::abs(d.y) <= 1 && !(s == cell);
          });
          const bool isSlot = level.BoxSlotsWaitingFor()[0].Contains(cell);
          EXPECT_TRUE(isSlot || nearSlot) << cell.ToString();
          ++deadEnds;
        }
      }
    }
  }
  // The checks above met slots of every grade, and dead ends.
  for (std::size_t grade = 0; grade < 4; ++grade) {
    EXPECT_GT(slotsOfGrade[grade], 0) << "grade " << grade + 1;
  }
  EXPECT_GT(deadEnds, 0);
}

TEST(RandomLevelGeneratorTest, EveryWriteAfterTheEmitRaisesTheEvent) {
  engine::Random::InitState(4);
  RandomLevelGenerator level;
  std::vector<std::tuple<int, int, TileType>> events;
  level.AddDungenonDataChangedListener(
      [&events](int x, int y, TileType tile) { events.emplace_back(x, y, tile); });
  level.Generate(21, 17);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0], std::make_tuple(0, 0, TileType::Wall));
  EXPECT_TRUE(level.CanEmitDungenonDataChangedEvent());

  // Replaying the writes over an all-wall map gives the generated map.
  Grid<TileType> replay;
  // The first run does not report its initial fill, so the replay supplies the walls itself. Later
  // writes to a cell override earlier ones, so the events must be applied in order.
  replay.SetSize(21, 17, TileType::Wall);
  for (const auto& [x, y, tile] : events) {
    replay.SetItem(x, y, tile);
  }
  EXPECT_TRUE(std::equal(replay.begin(), replay.end(), level.DungenonData().begin()));

  // A second run keeps the flag, so even the initial fill is reported, x outer.
  events.clear();
  level.Generate(21, 17);
  // The fill alone makes 21 * 17 = 357 events; more than that means the digging was reported too.
  ASSERT_GT(events.size(), 21u * 17u);
  EXPECT_EQ(events[0], std::make_tuple(0, 0, TileType::Wall));
  EXPECT_EQ(events[1], std::make_tuple(0, 1, TileType::Wall));
  // With x outer, cell (x, y) of the fill is event x * 17 + y, so event 17 is the top of column 1.
  EXPECT_EQ(events[17], std::make_tuple(1, 0, TileType::Wall));
}

TEST(RandomLevelGeneratorTest, RefusesMapsTooSmallForARoom) {
  for (const Size size : {Size{9, 20}, Size{20, 9}, Size{0, 0}, Size{-5, 30}}) {
    RandomLevelGenerator level;
    vesktest::ExpectError<std::invalid_argument>(
        [&] { level.Generate(size.width, size.height); },
        "Map " + std::to_string(size.width) + " x " + std::to_string(size.height) +
            " is too small for a room: both sides must be at least 10");
    // The refused size is not stored: the width is still the default 51, and no room was placed.
    EXPECT_EQ(level.DungenonWidth(), 51);
    EXPECT_TRUE(level.Rooms().empty());
  }
}

// Rooms stay on the object; on a smaller map they may leave no floor to walk
// from, which is refused instead of searching for ever.
TEST(RandomLevelGeneratorTest, ReusedGeneratorWithoutFloorIsRefused) {
  int refused = 0;
  for (int seed = 0; seed < 40; ++seed) {
    engine::Random::InitState(seed);
    RandomLevelGenerator level;
    level.Generate(200, 200);
    // Whether the small map works depends on where the seed put the rooms of the big one, so both
    // outcomes are accepted; the count below makes sure the refusal happened at least once.
    try {
      level.Generate(10, 10);
      EXPECT_EQ(level.DungenonData().GetItem(0, 0), TileType::Wall);
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "No floor cell to start the walk on the 10 x 10 map");
      ++refused;
    }
  }
  EXPECT_GT(refused, 0);
}

TEST(RandomLevelGeneratorTest, DirectionChanceTakesFourWeights) {
  RandomLevelGenerator level;
  EXPECT_EQ(level.DirectionChance(), (std::array<float, 4>{0.3f, 0.2f, 0.25f, 0.25f}));
  // Values past the fourth are ignored, so 9.0 leaves no trace. Too few values are refused and the
  // previous weights stay, which is why the first is still 0.1 at the end and not 0.5.
  const std::vector<float> five = {0.1f, 0.2f, 0.3f, 0.4f, 9.0f};
  level.SetDirectionChance(five);
  EXPECT_EQ(level.DirectionChance(), (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}));
  const std::vector<float> three = {0.5f, 0.5f, 0.0f};
  vesktest::ExpectError<std::invalid_argument>([&] { level.SetDirectionChance(three); },
                                               "Direction chance needs 4 values, got 3");
  EXPECT_EQ(level.DirectionChance()[0], 0.1f);
}

// Each direction, the last in CARDINAL order included, can carry the walk:
// most weight on one puts more floor along the border it points to than
// along the opposite one.
TEST(RandomLevelGeneratorTest, WalkFollowsTheDirectionWeights) {
  for (std::size_t favoured = 0; favoured < Direction::CARDINAL.size(); ++favoured) {
    // Weight i belongs to CARDINAL[i]. The four add up to 1: 0.7 for the favoured direction and
    // 0.1 for each of the others.
    std::vector<float> weights(4, 0.1f);
    weights[favoured] = 0.7f;
    const Vector2Int towards = Direction::CARDINAL[favoured];
    int nearFloor = 0;
    int farFloor = 0;
    for (int seed = 0; seed < 10; ++seed) {
      engine::Random::InitState(seed);
      RandomLevelGenerator level;
      level.SetDirectionChance(weights);
      level.Generate(41, 41);
      // Strips of 4 cells along the two borders across the direction.
      for (int along = 1; along < 40; ++along) {
        for (int depth = 1; depth <= 4; ++depth) {
          // One component of the direction is zero, so the sum carries its sign. Cells run from 0
          // to 40: towards a negative side, depth 1 gives near = 1 and far = 39; towards a
          // positive one, near = 39 and far = 1.
          const int near = towards.x + towards.y < 0 ? depth : 40 - depth;
          const int far = 40 - near;
          const bool across = towards.x != 0;
          const Vector2Int nearCell = across ? Vector2Int(near, along) : Vector2Int(along, near);
          const Vector2Int farCell = across ? Vector2Int(far, along) : Vector2Int(along, far);
          nearFloor += level.Item(nearCell) == TileType::Floor ? 1 : 0;
          farFloor += level.Item(farCell) == TileType::Floor ? 1 : 0;
        }
      }
    }
    EXPECT_GT(nearFloor, 2 * farFloor) << "towards " << towards.ToString();
  }
}

// With all weight on "left" the walk ends up against the left border and can
// dig no further; it gives up instead of walking for ever.
TEST(RandomLevelGeneratorTest, ConfinedWalkIsRefused) {
  engine::Random::InitState(6);
  RandomLevelGenerator level;
  const std::vector<float> leftOnly = {1.0f, 0.0f, 0.0f, 0.0f};
  level.SetDirectionChance(leftOnly);
  // The cells dug depend on the draws, so the regex leaves both cell counts open but pins the map
  // size and the run limit.
  vesktest::ExpectError<std::runtime_error>(
      [&] { level.Generate(30, 30); },
      testing::MatchesRegex("The random walk dug only [0-9]+ of [0-9]+ cells on the 30 x 30 "
                            "map in 78400 runs"));
  EXPECT_FALSE(level.IsWaitForBox(1, 1));
}

TEST(RandomLevelGeneratorTest, RemoveExtraWallsKeepsWallsBesideOpenCells) {
  engine::Random::InitState(8);
  RandomLevelGenerator level;
  level.Generate(25, 25);
  level.RemoveExtraWalls();
  const Grid<TileType>& tiles = level.DungenonData();
  for (int x = 0; x < 25; ++x) {
    for (int y = 0; y < 25; ++y) {
      if (tiles.GetItem(x, y) != TileType::Wall) {
        continue;
      }
      bool besideOpen = false;
      for (const Vector2Int& d : Direction::ALL) {
        const TileType near = tiles.GetItem(x + d.x, y + d.y);
        // An Empty neighbour is a wall already removed and does not count as open; otherwise a
        // wall at the edge of the cleared area would pass with no open cell beside it.
        besideOpen = besideOpen || (near != TileType::Wall && near != TileType::Empty);
      }
      EXPECT_TRUE(besideOpen) << x << "," << y;
    }
  }
  // Shows that a removed wall gets its own tile type and does not turn into floor.
  EXPECT_EQ(tiles.GetItem(0, 0), TileType::Empty);
}

}  // namespace
}  // namespace vesk
