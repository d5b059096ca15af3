/*
 * Pins down the small value types the world grids are built on: points, rectangles, direction
 * tables and tile kinds. The tests share no state and mostly walk tables of literal cases. Two
 * rules matter most to callers: rectangles count their right and bottom edge as inside for
 * Contains and IntersectsWith, and the order of the Direction tables is fixed, with ALL forming a
 * ring around a cell.
 */
#include <gtest/gtest.h>

#include <climits>
#include <unordered_set>
#include <vector>

#include "vesk/world/Direction.h"
#include "vesk/world/Extensions.h"
#include "vesk/world/RectInt.h"
#include "vesk/world/TileType.h"
#include "vesk/world/Vector2Int.h"

namespace vesk {
namespace {

TEST(Vector2IntTest, HashIsYXorXTimes397Wrapping) {
  struct Case {
    int x, y, hash;
  };
  // For (4, 7), 4 * 397 = 1588, and 1588 ^ 7 = 1587. INT_MAX * 397 overflows 32 bits and wraps to
  // 2^31 - 397 = 2147483251.
  for (const Case& c : std::vector<Case>{
           {4, 7, 1587}, {0, 0, 0}, {-1, 0, -397}, {0, -5, -5}, {INT_MAX, 0, 2147483251}}) {
    EXPECT_EQ(Vector2Int(c.x, c.y).GetHashCode(), c.hash) << c.x << "," << c.y;
  }
}

TEST(Vector2IntTest, ValueEqualityAndArithmetic) {
  const Vector2Int a(2, -3);
  EXPECT_TRUE(a.Equals(Vector2Int(2, -3)));
  EXPECT_FALSE(a.Equals(Vector2Int(-3, 2)));
  EXPECT_EQ(a + Vector2Int(1, 1), Vector2Int(3, -2));
  EXPECT_EQ(a - Vector2Int(1, 1), Vector2Int(1, -4));
  EXPECT_EQ(a * 3, Vector2Int(6, -9));
  EXPECT_EQ(a.ToString(), "(2, -3)");
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ(a.ToVector2(), (engine::Vector2{2.0f, -3.0f}));
  EXPECT_EQ(Vector2Int(), Vector2Int(0, 0));
}

TEST(Vector2IntTest, HashedSetsUseValueEquality) {
  const std::vector<Vector2Int> points = {{1, 2}, {2, 1}, {1, 2}, {0, 0}};
  const std::unordered_set<Vector2Int> set = Extensions::ToHashSet(points);
  // The second (1, 2) is dropped as a duplicate, but (2, 1) stays because the order of the
  // coordinates counts.
  EXPECT_EQ(set.size(), 3u);
  EXPECT_TRUE(set.contains(Vector2Int(2, 1)));
}

TEST(RectIntTest, RightAndBottomAreOnePastTheEnd) {
  const RectInt rect(2, 3, 4, 5);
  EXPECT_EQ(rect.Right(), 6);
  EXPECT_EQ(rect.Bottom(), 8);
}

TEST(RectIntTest, ContainsIncludesRightAndBottom) {
  const RectInt rect(0, 0, 3, 3);
  struct Case {
    int x, y;
    bool inside;
  };
  // Right() is 3 here and still counts as inside, so this 3 x 3 rectangle accepts x and y from 0
  // to 3. Loops over cells need their own strict comparison.
  for (const Case& c : std::vector<Case>{{0, 0, true},
                                         {3, 3, true},
                                         {3, 0, true},
                                         {4, 0, false},
                                         {-1, 1, false},
                                         {1, 4, false}}) {
    EXPECT_EQ(rect.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(rect.Contains(Vector2Int(c.x, c.y)), c.inside);
  }
}

TEST(RectIntTest, TouchingEdgesIntersect) {
  const RectInt rect(0, 0, 3, 3);
  struct Case {
    RectInt other;
    bool intersects;
  };
  // The square at (-2, -2) of size 1 ends at -1 and misses; at size 2 it ends at 0, touches the
  // corner and counts.
  for (const Case& c : std::vector<Case>{{RectInt(3, 0, 1, 1), true},
                                         {RectInt(0, 3, 1, 1), true},
                                         {RectInt(4, 0, 1, 1), false},
                                         {RectInt(0, 4, 1, 1), false},
                                         {RectInt(-2, -2, 1, 1), false},
                                         {RectInt(-2, -2, 2, 2), true},
                                         {RectInt(1, 1, 1, 1), true}}) {
    EXPECT_EQ(rect.IntersectsWith(c.other), c.intersects) << c.other.X << "," << c.other.Y;
    // The relation must be symmetric, so testing a pair in one direction is enough.
    EXPECT_EQ(c.other.IntersectsWith(rect), c.intersects);
  }
}

TEST(DirectionTest, TablesAreInTheirFixedOrder) {
  EXPECT_EQ(Direction::CARDINAL, (std::array<Vector2Int, 4>{{{-1, 0}, {0, -1}, {1, 0}, {0, 1}}}));
  EXPECT_EQ(Direction::ALL,
            (std::array<Vector2Int, 8>{
                {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}}));
  EXPECT_EQ(Direction::INTERCARDINAL,
            (std::array<Vector2Int, 4>{{{-1, 1}, {1, -1}, {-1, -1}, {1, 1}}}));
  for (std::size_t i = 0; i < Direction::ALL.size(); ++i) {
    // Neighbours in the ring differ by one step along one axis; % 8 also checks the join from (-1,
    // -1) back to (0, -1).
    const Vector2Int step = Direction::ALL[(i + 1) % 8] - Direction::ALL[i];
    EXPECT_LE(std::abs(step.x) + std::abs(step.y), 1) << "ring broken after " << i;
  }
}

TEST(DirectionTest, ByPassAcceptsOneUnbrokenArc) {
  struct Case {
    std::vector<Vector2Int> directions;
    bool unbroken;
  };
  // Read the cases as indexes into ALL: 0 and 7 are neighbours across the wrap and pass, 0 and 2
  // leave a gap and fail, and a single direction is not an arc. In the last case both points have
  // index -1 and fail.
  const std::vector<Case> cases = {
      {{{0, -1}, {1, -1}, {1, 0}}, true},
      {{{0, -1}, {0, 1}}, false},
      {{{0, -1}, {-1, -1}}, true},
      {{{0, -1}, {-1, 0}, {-1, -1}}, true},
      {{{0, -1}, {1, -1}, {-1, 0}, {-1, -1}}, true},
      {{{0, -1}, {1, 0}}, false},
      {{{1, 1}}, false},
      {{}, false},
      {{{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}, true},
      {{{0, 0}, {0, -1}}, true},  // not in ALL: index -1, then 0
      {{{5, 5}, {7, 7}}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Direction::ByPass(c.directions), c.unbroken)
        << "first " << (c.directions.empty() ? "none" : c.directions[0].ToString()) << ", "
        << c.directions.size() << " directions";
  }
}

TEST(TileTypeTest, OnlyFloorAndDoorAreOpen) {
  struct Case {
    TileType tile;
    bool open;
  };
  // Item is not open, so a cell that receives a box stops counting as open.
  for (const Case& c : std::vector<Case>{{TileType::Empty, false},
                                         {TileType::Wall, false},
                                         {TileType::Hall, false},
                                         {TileType::Floor, true},
                                         {TileType::Door, true},
                                         {TileType::Item, false},
                                         {TileType::StairsUp, false},
                                         {TileType::StairsDown, false}}) {
    EXPECT_EQ(IsOpenTile(c.tile), c.open) << static_cast<int>(c.tile);
  }
}

}  // namespace
}  // namespace vesk
