/*
 * Picks the next node to expand by weighing the entries offered since the last pop against the
 * queue. Outdated entries stay queued until they surface and are dropped then, so a cheaper cost
 * just adds another entry. A node is closed before its index is returned.
 */
#include "vesk/world/AStarOpenSet.h"

namespace vesk {

AStarOpenSet::AStarOpenSet(AStarScratch& scratch, std::size_t nodeCount, int hCostLimit)
    : queue_(scratch.Queue()) {
  scratch.Begin(nodeCount);
  queue_.Begin(hCostLimit);
  states_ = scratch.CellStates();
  orders_ = scratch.CellOrders();
  openState_ = scratch.OpenState();
}

std::size_t AStarOpenSet::PopBest(const Node* nodes) {
  if (waitingCount_ == 0) {
    return PopFromQueue(nodes);
  }
  std::size_t bestWaiting = 0;
  for (std::size_t i = 1; i < waitingCount_; ++i) {
    bestWaiting = waiting_[i] < waiting_[bestWaiting] ? i : bestWaiting;
  }
  // Of two waiting entries for one node the later is cheaper and so smaller, which keeps the best
  // one current.
  const Key best = waiting_[bestWaiting];
  waiting_[bestWaiting] = waiting_[--waitingCount_];
  std::size_t index = AStarQueue::IndexOf(best);
  // An outdated entry only hides a smaller current one of the same node, so
  // a waiting entry below the queue's lowest is below everything queued.
  while (!queue_.Empty()) {
    const Key lowest = queue_.Peek();
    if (best < lowest) {
      break;
    }
    queue_.Pop();
    if (IsCurrent(lowest, nodes)) {
      index = AStarQueue::IndexOf(lowest);
      // The waiting entry lost to a queued one and has to stay available for a later pop.
      queue_.Push(best);
      break;
    }
  }
  QueueWaiting();
  Close(index);
  return index;
}

void AStarOpenSet::QueueWaiting() {
  for (std::size_t i = 0; i < waitingCount_; ++i) {
    queue_.Push(waiting_[i]);
  }
  waitingCount_ = 0;
}

std::size_t AStarOpenSet::PopFromQueue(const Node* nodes) {
  while (!queue_.Empty()) {
    const Key lowest = queue_.Peek();
    queue_.Pop();
    if (IsCurrent(lowest, nodes)) {
      const std::size_t index = AStarQueue::IndexOf(lowest);
      Close(index);
      return index;
    }
  }
  return kNone;
}

}  // namespace vesk
