/*
 * Covers HPVectorContainer, which keeps points in two lists: a live pool that Count, Item and the
 * taking calls work on, and a wait-for-delete pool for points taken with true. Such a point stays
 * known to Contains until Delete or Remove drops it. Containers can also share both lists, and
 * then a change made through one shows in the other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "vesk/world/HPVectorContainer.h"

namespace vesk {
namespace {

HPVectorContainer Holding(const std::vector<Vector2Int>& points) {
  HPVectorContainer container;
  container.Add(points);
  return container;
}

TEST(HPVectorContainerTest, EmptyContainerGivesNothing) {
  HPVectorContainer container;
  EXPECT_EQ(container.Count(), 0);
  EXPECT_EQ(container.RandomOneValue(true), std::nullopt);
  EXPECT_EQ(container.First(false), std::nullopt);
  EXPECT_EQ(container.PopFirst(), std::nullopt);
  EXPECT_EQ(container.Item(0), std::nullopt);
  EXPECT_FALSE(container.Remove(Vector2Int(1, 1)));
  EXPECT_FALSE(container.Delete(Vector2Int(1, 1)));
}

TEST(HPVectorContainerTest, TakingForDeletionKeepsThePointKnown) {
  HPVectorContainer container = Holding({{1, 1}, {2, 2}, {3, 3}});
  EXPECT_EQ(container.First(true), Vector2Int(1, 1));
  EXPECT_EQ(container.Count(), 2);
  EXPECT_TRUE(container.Contains(Vector2Int(1, 1)));
  EXPECT_EQ(container.WaitForDeletePool(), std::vector<Vector2Int>{Vector2Int(1, 1)});

  // With false the point is only looked at and stays live; PopFirst then drops it without passing
  // it through the wait pool, which still holds just (1, 1).
  EXPECT_EQ(container.First(false), Vector2Int(2, 2));
  EXPECT_EQ(container.Count(), 2);
  EXPECT_EQ(container.PopFirst(), Vector2Int(2, 2));
  EXPECT_FALSE(container.Contains(Vector2Int(2, 2)));
  EXPECT_EQ(container.WaitForDeletePool().size(), 1u);
}

TEST(HPVectorContainerTest, RemovePrefersTheWaitPoolDeleteUsesOnlyIt) {
  HPVectorContainer container = Holding({{5, 5}, {5, 5}, {6, 6}});
  container.First(true);  // one (5, 5) waits for deletion, one is live
  // Both pools hold (5, 5) now. Remove takes the waiting one, so the live one stays in place.
  EXPECT_TRUE(container.Remove(Vector2Int(5, 5)));
  EXPECT_TRUE(container.WaitForDeletePool().empty());
  EXPECT_EQ(container.DataPool(), (std::vector<Vector2Int>{{5, 5}, {6, 6}}));
  // (6, 6) is live only, so Delete finds nothing, while Remove falls back to the live pool.
  EXPECT_FALSE(container.Delete(Vector2Int(6, 6)));
  EXPECT_TRUE(container.Remove(Vector2Int(6, 6)));
  EXPECT_EQ(container.DataPool(), (std::vector<Vector2Int>{{5, 5}}));
}

TEST(HPVectorContainerTest, ItemIsNullOutsideTheLivePool) {
  HPVectorContainer container = Holding({{1, 0}, {2, 0}});
  struct Case {
    int index;
    std::optional<Vector2Int> point;
  };
  for (const Case& c : std::vector<Case>{
           {0, Vector2Int(1, 0)}, {1, Vector2Int(2, 0)}, {2, std::nullopt}, {-1, std::nullopt}}) {
    EXPECT_EQ(container.Item(c.index), c.point) << c.index;
  }
}

TEST(HPVectorContainerTest, RandomTakesEveryPointOnceAndFollowsTheSeed) {
  const std::vector<Vector2Int> points = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
  const auto drain = [&points](int seed) {
    engine::Random::InitState(seed);
    HPVectorContainer container = Holding(points);
    std::vector<Vector2Int> taken;
    // Taking with true moves each point out of the live pool, so the loop ends after five draws.
    while (const auto point = container.RandomOneValue(true)) {
      taken.push_back(*point);
    }
    EXPECT_EQ(container.WaitForDeletePool(), taken);
    return taken;
  };
  const std::vector<Vector2Int> first = drain(42);
  EXPECT_EQ(first.size(), points.size());
  EXPECT_TRUE(std::is_permutation(first.begin(), first.end(), points.begin()));
  EXPECT_EQ(drain(42), first);
}

TEST(HPVectorContainerTest, SharingContainerSeesLaterChangesBothWays) {
  HPVectorContainer original = Holding({{1, 1}});
  HPVectorContainer shared = HPVectorContainer::SharingListsOf(original);
  original.Add(Vector2Int(2, 2));
  EXPECT_EQ(shared.Count(), 2);
  // The move happens in lists both containers use, so the original can Delete the point that the
  // sharing one took.
  shared.First(true);
  EXPECT_EQ(original.Count(), 1);
  EXPECT_TRUE(original.Delete(Vector2Int(1, 1)));
  EXPECT_TRUE(shared.WaitForDeletePool().empty());
  // Clear must empty the shared list itself; giving the original a new list would leave the other
  // with its old points.
  original.Clear();
  EXPECT_EQ(shared.Count(), 0);
}

}  // namespace
}  // namespace vesk
