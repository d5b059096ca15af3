#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Random.h"
#include "vesk/world/RandomX.h"

namespace vesk {
namespace {

TEST(RandomXTest, IntegerDrawsExcludeTheUpperEnd) {
  engine::Random::InitState(7);
  std::vector<int> seen(3, 0);
  for (int i = 0; i < 600; ++i) {
    const int value = RandomX::Next(2, 5);
    ASSERT_GE(value, 2);
    ASSERT_LT(value, 5);
    ++seen[static_cast<std::size_t>(value - 2)];
    ASSERT_LT(RandomX::Next(4), 4);
  }
  for (int count : seen) {
    EXPECT_GT(count, 100);
  }
  EXPECT_EQ(RandomX::Next(3, 3), 3);
}

TEST(RandomXTest, FloatDrawsStayInsideBothEnds) {
  engine::Random::InitState(8);
  for (int i = 0; i < 500; ++i) {
    const float value = RandomX::Next(-1.5f, 2.5f);
    ASSERT_GE(value, -1.5f);
    ASSERT_LE(value, 2.5f);
    const float scaled = RandomX::Next(3.0f);
    ASSERT_GE(scaled, 0.0f);
    ASSERT_LE(scaled, 3.0f);
  }
}

TEST(RandomXTest, PicksFromListsAndRefusesEmptyOnes) {
  engine::Random::InitState(9);
  const std::vector<int> values = {10, 20, 30};
  for (int i = 0; i < 50; ++i) {
    const int picked = RandomX::Next(values);
    EXPECT_TRUE(picked == 10 || picked == 20 || picked == 30);
  }
  EXPECT_THROW(RandomX::Next(std::vector<int>{}), std::out_of_range);
}

}  // namespace
}  // namespace vesk
