#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "vesk/world/AStarQueue.h"

namespace vesk {
namespace {

using Key = AStarQueue::Key;

struct Entry {
  int fCost;
  int hCost;
  std::uint32_t order;
};

Key KeyOf(const Entry& entry, std::size_t index) {
  return AStarQueue::MakeKey(entry.fCost, entry.hCost, entry.order, index);
}

std::vector<std::size_t> PopAll(AStarQueue& queue) {
  std::vector<std::size_t> popped;
  while (!queue.Empty()) {
    popped.push_back(AStarQueue::IndexOf(queue.Peek()));
    queue.Pop();
  }
  return popped;
}

TEST(AStarQueueTest, KeysOrderByCostsThenOpeningOrderWithSignedCosts) {
  const std::vector<std::pair<Entry, Entry>> lowerFirst = {
      {{4, 9, 7}, {5, 0, 0}},              // fCost first
      {{5, 2, 7}, {5, 3, 0}},              // then hCost
      {{5, 3, 1}, {5, 3, 2}},              // then opening order
      {{-3, 0, 0}, {2, 0, 0}},             // negative costs sort below
      {{INT_MIN, 0, 0}, {INT_MAX, 0, 0}},  // the whole range
      {{0, -1, 5}, {0, 0, 0}},
  };
  for (const auto& [low, high] : lowerFirst) {
    EXPECT_LT(KeyOf(low, 9), KeyOf(high, 1)) << low.fCost << "," << low.hCost;
  }
  EXPECT_EQ(AStarQueue::IndexOf(KeyOf({1, 2, 3}, 12345)), 12345u);
  EXPECT_EQ(AStarQueue::CostsOf(KeyOf({-7, 40, 3}, 5)), AStarQueue::Costs(-7, 40));
}

// Bucketed keys, keys beyond the hCost limit, far above or below the bucketed
// fCosts, and re-opened nodes with old orders all come out in key order.
TEST(AStarQueueTest, MixedBandsComeOutInKeyOrder) {
  AStarQueue queue;
  queue.Begin(20);
  const std::vector<Entry> entries = {
      {10, 4, 3},      {10, 4, 1}, {10, 4, 2},       {10, 3, 9},   {12, 0, 4},
      {10, 25, 0},     {26, 1, 5}, {10, -2, 6},      {9, 4, 8},    {11, 20, 7},
      {999999, 7, 10}, {10, 4, 0}, {INT_MIN, 0, 11}, {25, 20, 12},
  };
  std::vector<std::pair<Key, std::size_t>> expected;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    queue.Push(KeyOf(entries[i], i));
    expected.push_back({KeyOf(entries[i], i), i});
  }
  std::sort(expected.begin(), expected.end());
  std::vector<std::size_t> order;
  for (const auto& [key, index] : expected) order.push_back(index);
  EXPECT_EQ(PopAll(queue), order);
}

// Re-opened nodes bring old orders into a long bucket: near the front they
// are put in place, deep inside they go to the heap; either way they come
// out in order.
TEST(AStarQueueTest, OldOrdersInALongBucketComeOutInOrder) {
  AStarQueue queue;
  queue.Begin(10);
  std::vector<std::size_t> expected;
  for (std::uint32_t order = 10; order < 40; order += 2) {
    queue.Push(KeyOf({5, 5, order}, order));
  }
  for (const std::uint32_t order : {0u, 11u, 31u}) {
    queue.Push(KeyOf({5, 5, order}, order));
  }
  for (std::size_t order :
       {0, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 31, 32, 34, 36, 38}) {
    expected.push_back(order);
  }
  EXPECT_EQ(PopAll(queue), expected);
}

// Against a plain ordered set: interleaved pushes and pops, costs that rise
// like a search's, jumps and falls outside the buckets, and a second search
// on the same queue.
TEST(AStarQueueTest, MatchesAnOrderedSetUnderRandomUse) {
  AStarQueue queue;
  std::mt19937 random(99);
  for (int search = 0; search < 3; ++search) {
    SCOPED_TRACE("search " + std::to_string(search));
    queue.Begin(search == 2 ? 40 : 60);
    std::set<Key> model;
    int fCost = 100;
    std::uint32_t order = 0;
    std::uniform_int_distribution<int> action(0, 99);
    for (int step = 0; step < 20000; ++step) {
      const int roll = action(random);
      if (roll < 55 || model.empty()) {
        const int kind = action(random);
        const int f = kind < 80   ? fCost + action(random) % 6
                      : kind < 90 ? fCost + 999999
                                  : fCost - 1 - action(random) % 30;
        const int h = kind % 7 == 0 ? 41 + action(random) : action(random) % 41;
        const std::uint32_t entryOrder = kind % 5 == 0 && order > 0 ? order / 2 : order++;
        const Key key = AStarQueue::MakeKey(f, h, entryOrder, static_cast<std::size_t>(step));
        queue.Push(key);
        model.insert(key);
      } else {
        ASSERT_FALSE(queue.Empty());
        ASSERT_EQ(queue.Peek(), *model.begin()) << "step " << step;
        queue.Pop();
        model.erase(model.begin());
        if (roll > 97) fCost += 2;
      }
    }
    // Leave entries behind for the next search to clear.
    for (int i = 0; i < 100 && !model.empty(); ++i) {
      ASSERT_EQ(queue.Peek(), *model.begin());
      queue.Pop();
      model.erase(model.begin());
    }
  }
}

}  // namespace
}  // namespace vesk
