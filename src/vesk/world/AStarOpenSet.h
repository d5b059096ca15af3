#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "vesk/world/AStarQueue.h"
#include "vesk/world/AStarScratch.h"
#include "vesk/world/Node.h"

namespace vesk {

// The open and closed sets of one search, on the grid's scratch memory. The
// open set hands out nodes in the order a front-to-back scan of an open list
// for the lowest (fCost, hCost) would: by costs, then by when a node was
// opened. Entries offered since the last pop wait beside the queue: the best
// of them is usually the next node to expand and then never enters it.
class AStarOpenSet {
 public:
  static constexpr std::size_t kNone = ~std::size_t{0};

  // Starts a search over `nodeCount` cells: every cell is untouched. hCosts up
  // to `hCostLimit` are the usual ones.
  AStarOpenSet(AStarScratch& scratch, std::size_t nodeCount, int hCostLimit);
  AStarOpenSet(const AStarOpenSet&) = delete;
  AStarOpenSet& operator=(const AStarOpenSet&) = delete;

  // Inline: asked for every neighbour.
  bool IsOpen(std::size_t index) const { return states_[index] == openState_; }
  bool IsClosed(std::size_t index) const { return states_[index] == openState_ + 1; }
  // Marks the node open, or re-queues it with its new costs if it already is.
  void Offer(std::size_t index, int fCost, int hCost) {
    if (states_[index] != openState_) {
      states_[index] = openState_;
      orders_[index] = nextOrder_++;
    }
    if (waitingCount_ == waiting_.size()) {
      QueueWaiting();  // more offers than one expansion makes
    }
    waiting_[waitingCount_++] = AStarQueue::MakeKey(fCost, hCost, orders_[index], index);
  }
  // The best open node, which becomes closed; kNone when none is left.
  std::size_t PopBest(const Node* nodes);

 private:
  using Key = AStarQueue::Key;

  // A node's estimate is fixed during a search and its cost only falls, so an
  // entry whose costs differ from the node's was outdated by a cheaper cost.
  bool IsCurrent(Key key, const Node* nodes) const {
    const std::size_t index = AStarQueue::IndexOf(key);
    const Node& node = nodes[index];
    return IsOpen(index) && AStarQueue::CostsOf(key) == AStarQueue::Costs(node.fCost(), node.hCost);
  }
  void QueueWaiting();
  std::size_t PopFromQueue(const Node* nodes);
  void Close(std::size_t index) { states_[index] = openState_ + 1; }

  std::uint32_t* states_ = nullptr;
  std::uint32_t* orders_ = nullptr;
  std::uint32_t openState_ = 0;
  std::uint32_t nextOrder_ = 0;
  AStarQueue& queue_;
  std::array<Key, 4> waiting_{};
  std::size_t waitingCount_ = 0;
};

}  // namespace vesk
