#include <gtest/gtest.h>

#include <vector>

#include "vesk/world/AStarOpenSet.h"
#include "vesk/world/AStarScratch.h"
#include "vesk/world/Node.h"

namespace vesk {
namespace {

struct Costs {
  int g;
  int h;
};

// Offers the nodes in the given order with their costs, moves some to lower
// costs, and pops everything.
std::vector<std::size_t> OfferAndPop(AStarScratch& scratch, std::vector<Node>& nodes,
                                     const std::vector<Costs>& costs,
                                     const std::vector<std::pair<std::size_t, int>>& cheaper) {
  AStarOpenSet open(scratch, nodes.size(), 100);
  for (std::size_t i = 0; i < costs.size(); ++i) {
    nodes[i].gCost = costs[i].g;
    nodes[i].hCost = costs[i].h;
    open.Offer(i, nodes[i].fCost(), nodes[i].hCost);
  }
  for (const auto& [index, g] : cheaper) {
    nodes[index].gCost = g;
    open.Offer(index, nodes[index].fCost(), nodes[index].hCost);
  }
  std::vector<std::size_t> popped;
  for (std::size_t index; (index = open.PopBest(nodes.data())) != AStarOpenSet::kNone;) {
    EXPECT_TRUE(open.IsClosed(index));
    popped.push_back(index);
  }
  return popped;
}

TEST(AStarOpenSetTest, HandsOutByCostsThenOpeningOrderOnceEach) {
  std::vector<Node> nodes;
  for (int i = 0; i < 8; ++i) nodes.emplace_back(i, 0, MetaType::None);
  AStarScratch scratch;
  // More offers than one expansion makes, ties on both costs, and two nodes
  // moved to lower costs after they were opened.
  const std::vector<Costs> costs = {{5, 5}, {4, 6}, {3, 3}, {6, 4}, {2, 8}, {4, 2}, {9, 9}, {1, 9}};
  EXPECT_EQ(OfferAndPop(scratch, nodes, costs, {{6, 0}, {3, 2}}),
            (std::vector<std::size_t>{5, 2, 3, 6, 0, 1, 4, 7}));
  // A second search on the same scratch starts with every node untouched.
  EXPECT_EQ(OfferAndPop(scratch, nodes, {{1, 1}, {1, 0}}, {}), (std::vector<std::size_t>{1, 0}));
  AStarOpenSet idle(scratch, nodes.size(), 100);
  EXPECT_FALSE(idle.IsOpen(0));
  EXPECT_FALSE(idle.IsClosed(1));
  EXPECT_EQ(idle.PopBest(nodes.data()), AStarOpenSet::kNone);
}

}  // namespace
}  // namespace vesk
