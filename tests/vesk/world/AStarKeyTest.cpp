/*
 * Checks that AStarKey returns the four numbers packed into it and that comparing keys compares
 * those numbers in turn: fCost, hCost, order, index. The extreme values matter because costs are
 * signed while order and index are not.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "vesk/world/AStarKey.h"

namespace vesk {
namespace {

// Lets a row name the numbers that go into a key, so failures can print them.
struct Parts {
  int fCost;
  int hCost;
  std::uint32_t order;
  std::size_t index;
};

AStarKey KeyOf(const Parts& p) { return AStarKey(p.fCost, p.hCost, p.order, p.index); }

TEST(AStarKeyTest, GivesBackWhatItPacks) {
  for (const Parts& p : std::vector<Parts>{{0, 0, 0, 0},
                                           {-7, 40, 3, 5},
                                           {INT_MIN, INT_MAX, 0xFFFFFFFFu, 0xFFFFFFFFu},
                                           {INT_MAX, INT_MIN, 1, 1048575}}) {
    const AStarKey key = KeyOf(p);
    EXPECT_EQ(key.FCost(), p.fCost);
    EXPECT_EQ(key.HCost(), p.hCost);
    EXPECT_EQ(key.Order(), p.order);
    EXPECT_EQ(key.Index(), p.index);
    EXPECT_EQ(key.CostsPart(), AStarKey::Costs(p.fCost, p.hCost));
  }
}

// Each word decides only when the ones before it are equal, across their
// whole ranges, signed costs included.
TEST(AStarKeyTest, OrdersByCostsThenOpeningOrderThenIndex) {
  // In each pair the later numbers often point the other way, so a wrong priority shows. In the
  // first, -1 beats 0 although everything after it is larger; 0x7FFFFFFF against 0x80000000 would
  // come out reversed if compared as signed.
  const std::vector<std::pair<Parts, Parts>> lowerFirst = {
      {{-1, INT_MAX, 0xFFFFFFFFu, 0xFFFFFFFFu}, {0, INT_MIN, 0, 0}},
      {{INT_MIN, 0, 9, 9}, {INT_MAX, 0, 0, 0}},
      {{3, -1, 0xFFFFFFFFu, 7}, {3, 0, 0, 0}},
      {{3, 2, 0x7FFFFFFFu, 0xFFFFFFFFu}, {3, 2, 0x80000000u, 0}},
      {{3, 2, 5, 0x7FFFFFFFu}, {3, 2, 5, 0x80000000u}},
      {{3, 2, 5, 0}, {3, 2, 5, 1}},
  };
  for (const auto& [low, high] : lowerFirst) {
    SCOPED_TRACE(std::to_string(low.fCost) + "," + std::to_string(low.hCost) + "," +
                 std::to_string(low.order) + "," + std::to_string(low.index));
    EXPECT_TRUE(KeyOf(low) < KeyOf(high));
    // Checked both ways, since a comparison that is true in both directions would break the
    // ordering.
    EXPECT_FALSE(KeyOf(high) < KeyOf(low));
    EXPECT_FALSE(KeyOf(low) == KeyOf(high));
  }
  EXPECT_FALSE(KeyOf({3, 2, 5, 1}) < KeyOf({3, 2, 5, 1}));
  EXPECT_TRUE(KeyOf({3, 2, 5, 1}) == KeyOf({3, 2, 5, 1}));
}

}  // namespace
}  // namespace vesk
