/*
 * Checks the overloads of RandomX::Next by drawing many values from a seeded shared state: draws
 * must stay in range, and together they must reach the whole of it. Integer ranges exclude the
 * upper end, float ranges allow it, and lists yield one of their elements.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <vector>

#include "engine/core/Random.h"
#include "vesk/world/RandomX.h"

namespace vesk {
namespace {

TEST(RandomXTest, IntegerDrawsExcludeTheUpperEnd) {
  engine::Random::InitState(7);
  std::vector<int> seen(3, 0);
  std::vector<int> seenBelow4(4, 0);
  for (int i = 0; i < 600; ++i) {
    const int value = RandomX::Next(2, 5);
    ASSERT_GE(value, 2);
    ASSERT_LT(value, 5);
    // The ASSERTs have to come first, since a value out of range would index outside the vector.
    ++seen[static_cast<std::size_t>(value - 2)];
    const int below4 = RandomX::Next(4);
    ASSERT_GE(below4, 0);
    ASSERT_LT(below4, 4);
    ++seenBelow4[static_cast<std::size_t>(below4)];
  }
  // Every value is drawn, the first and the last included.
  for (int count : seen) {
    // 600 draws over three values average 200 each, and over four values 150 each; the limits of
    // 100 and 75 are half of that.
    EXPECT_GT(count, 100);
  }
  for (int count : seenBelow4) {
    EXPECT_GT(count, 75);
  }
  EXPECT_EQ(RandomX::Next(3, 3), 3);
}

TEST(RandomXTest, FloatDrawsStayInsideBothEnds) {
  engine::Random::InitState(8);
  // Each extreme starts at the opposite end of its range, so that the draws can only pull it the
  // right way.
  float lowest = 2.5f;
  float highest = -1.5f;
  float lowestScaled = 3.0f;
  float highestScaled = 0.0f;
  for (int i = 0; i < 500; ++i) {
    const float value = RandomX::Next(-1.5f, 2.5f);
    ASSERT_GE(value, -1.5f);
    ASSERT_LE(value, 2.5f);
    lowest = std::min(lowest, value);
    highest = std::max(highest, value);
    const float scaled = RandomX::Next(3.0f);
    ASSERT_GE(scaled, 0.0f);
    ASSERT_LE(scaled, 3.0f);
    lowestScaled = std::min(lowestScaled, scaled);
    highestScaled = std::max(highestScaled, scaled);
  }
  // The draws spread over the whole range, up to both ends.
  EXPECT_LT(lowest, -1.4f);
  // A margin of 0.1 in a range 4 wide is one fortieth, or about 12 of the 500 draws.
  EXPECT_GT(highest, 2.4f);
  EXPECT_LT(lowestScaled, 0.1f);
  EXPECT_GT(highestScaled, 2.9f);
  EXPECT_EQ(RandomX::Next(1.25f, 1.25f), 1.25f);
}

TEST(RandomXTest, PicksFromListsAndRefusesEmptyOnes) {
  engine::Random::InitState(9);
  const std::vector<int> values = {10, 20, 30};
  std::set<int> picked;
  for (int i = 0; i < 50; ++i) {
    const int value = RandomX::Next(values);
    EXPECT_TRUE(value == 10 || value == 20 || value == 30);
    picked.insert(value);
  }
  EXPECT_EQ(picked, (std::set<int>{10, 20, 30}));  // the last element too
  const std::vector<int> one = {7};
  EXPECT_EQ(RandomX::Next(one), 7);
  EXPECT_THROW(RandomX::Next(std::vector<int>{}), std::out_of_range);
}

}  // namespace
}  // namespace vesk
