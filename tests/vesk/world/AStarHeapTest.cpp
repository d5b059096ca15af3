/*
 * Runs random pushes and pops on AStarHeap beside a sorted multiset, which allows equal keys, and
 * expects the same smallest key each time.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "vesk/world/AStarHeap.h"
#include "vesk/world/AStarQueue.h"

namespace vesk {
namespace {

using Key = AStarHeap::Key;

TEST(AStarHeapTest, PopsInKeyOrder) {
  AStarHeap heap;
  std::multiset<Key> model;
  std::mt19937 random(5);
  std::uniform_int_distribution<int> value(-50, 50);
  for (int step = 0; step < 5000; ++step) {
    const Key key = AStarQueue::MakeKey(value(random), value(random), 0, 0);
    const int roll = value(random);
    // Rolls from -50 to 9 push, 60 of 101, so the heap tends to grow.
    if (roll < 10 || model.empty()) {
      heap.Push(key);
      model.insert(key);
    } else {
      ASSERT_EQ(heap.Top(), *model.begin());
      heap.PopTop();
      model.erase(model.begin());
    }
    ASSERT_EQ(heap.Empty(), model.empty());
  }
  heap.Clear();
  EXPECT_TRUE(heap.Empty());
}

}  // namespace
}  // namespace vesk
