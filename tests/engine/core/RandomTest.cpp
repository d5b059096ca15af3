/*
 * Checks the ranges, repeatability and spread of the static Random generator. Its state is shared
 * by all callers, so tests that judge drawn values first call InitState with a fixed seed, which
 * makes each run see the same draws. Integer ranges leave out the upper end, while float ranges
 * include both ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"

namespace engine {
namespace {

// Draws per case, far more than the six values of the widest small range below, so each value has
// ample chance to appear.
constexpr int kDraws = 2000;

TEST(RandomTest, SameSeedRepeatsTheSequence) {
  auto draw = [] {
    std::vector<int> values;
    for (int i = 0; i < 50; ++i) {
      values.push_back(Random::Range(0, 1000000));
    }
    return values;
  };
  Random::InitState(1234);
  const auto first = draw();
  Random::InitState(1234);
  EXPECT_EQ(draw(), first);
  // A different seed must lead elsewhere; otherwise a generator that ignores its seed would pass
  // the check above.
  Random::InitState(4321);
  EXPECT_NE(draw(), first);
}

TEST(RandomTest, IntegerRangeExcludesTheUpperEnd) {
  struct Case {
    int min, max;
  };
  const std::vector<Case> cases = {
      {0, 2}, {-3, 3}, {10, 11}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 3, INT_MAX}};
  Random::InitState(7);
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < kDraws; ++i) {
      const int value = Random::Range(c.min, c.max);
      ASSERT_GE(value, c.min) << c.min << ".." << c.max;
      ASSERT_LT(value, c.max) << c.min << ".." << c.max;
      seen.insert(value);
    }
    // With the upper end left out, a range holds max minus min values: -3..3 yields the six values
    // -3 to 2.
    EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(c.max) - c.min)
        << "every value of " << c.min << ".." << c.max << " should appear";
    EXPECT_TRUE(seen.contains(c.max - 1)) << "the top value below " << c.max << " is drawn";
  }
}

// The width here is 4294967295, which does not fit in an int, so the range has to be computed in a
// wider or unsigned type. Seeing both signs shows that the draws are not stuck in one half.
TEST(RandomTest, FullIntegerRangeDoesNotOverflow) {
  Random::InitState(9);
  bool sawNegative = false, sawPositive = false;
  for (int i = 0; i < kDraws; ++i) {
    const int value = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(value, INT_MAX);
    sawNegative |= value < 0;
    sawPositive |= value > 0;
  }
  EXPECT_TRUE(sawNegative && sawPositive);
}

// When max is equal to or below min, the first argument comes back. No seed is needed because the
// result does not depend on a draw.
TEST(RandomTest, EmptyIntegerRangeGivesTheMinimum) {
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 3), 5);
  EXPECT_EQ(Random::Range(-1, -8), -1);
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
  struct Case {
    float a, b;
  };
  // The ends may be given in reverse, as in 3 to -1, or be equal, in which case each draw must be
  // exactly that value.
  const std::vector<Case> cases = {
      {0.0f, 1.0f}, {-2.5f, 2.5f}, {0.1f, 0.3f}, {3.0f, -1.0f}, {4.0f, 4.0f}};
  Random::InitState(11);
  for (const Case& c : cases) {
    const float low = std::min(c.a, c.b), high = std::max(c.a, c.b);
    // Start at the opposite ends so that the first draw replaces them.
    float smallest = high, largest = low;
    for (int i = 0; i < kDraws; ++i) {
      const float value = Random::Range(c.a, c.b);
      ASSERT_GE(value, low);
      ASSERT_LE(value, high);
      smallest = std::min(smallest, value);
      largest = std::max(largest, value);
    }
    // Draws spread over the whole range rather than clustering.
    EXPECT_LE(smallest, low + (high - low) * 0.05f);
    EXPECT_GE(largest, high - (high - low) * 0.05f);
  }
}

TEST(RandomTest, FloatDrawsReachBothEndsExactly) {
  // Each seed was found by searching for one whose first draws hit that end;
  // they hold as long as a float draw takes one output of the generator.
  struct Case {
    std::string name;
    int seed;
    std::function<float()> draw;
    float low, high, end;
  };
  const auto value = [] { return Random::Value(); };
  const auto range = [] { return Random::Range(-2.5f, 2.5f); };
  const std::vector<Case> cases = {
      {"Value reaches 0", 7627928, value, 0.0f, 1.0f, 0.0f},
      {"Value reaches 1", 10694, value, 0.0f, 1.0f, 1.0f},
      {"Range reaches its low end", 12837, range, -2.5f, 2.5f, -2.5f},
      {"Range reaches its high end", 10694, range, -2.5f, 2.5f, 2.5f},
  };
  constexpr int kSearchedDraws = 1000;
  for (const Case& c : cases) {
    Random::InitState(c.seed);
    int hits = 0;
    for (int i = 0; i < kSearchedDraws; ++i) {
      const float drawn = c.draw();
      ASSERT_GE(drawn, c.low) << c.name;
      ASSERT_LE(drawn, c.high) << c.name;
      // The comparison is deliberately exact and adds 1 for each hit, since the test is about
      // touching the end itself and not coming near it.
      hits += drawn == c.end;
    }
    EXPECT_GE(hits, 1) << c.name;
  }
}

TEST(RandomTest, ValueIsWithinZeroAndOne) {
  Random::InitState(13);
  double sum = 0;
  for (int i = 0; i < kDraws; ++i) {
    const float value = Random::Value();
    ASSERT_GE(value, 0.0f);
    ASSERT_LE(value, 1.0f);
    sum += value;
  }
  // The mean of 2000 even draws strays from 0.5 by about 0.0065 (one standard deviation), so 0.05
  // leaves wide room.
  EXPECT_NEAR(sum / kDraws, 0.5, 0.05);
}

}  // namespace
}  // namespace engine
