#include "vesk/world/AStarScratch.h"

#include <algorithm>

#include "vesk/world/Node.h"

namespace vesk {

void AStarScratch::Begin(std::size_t nodeCount) {
  if (marks_.size() != nodeCount) {
    marks_.assign(nodeCount, Marks{});
    stamp_ = 0;
  }
  ++stamp_;
  if (stamp_ == 0x80000000u) {  // 2 * stamp would wrap: old marks could look current
    std::fill(marks_.begin(), marks_.end(), Marks{});
    stamp_ = 1;
  }
  nextOrder_ = 0;
  heap_.clear();
  pendingCount_ = 0;
}

void AStarScratch::Offer(std::size_t index, const Node& node) {
  Marks& marks = marks_[index];
  if (marks.state != OpenState()) {
    marks.state = OpenState();
    marks.order = nextOrder_++;
  }
  if (pendingCount_ == pending_.size()) {
    for (const Entry& waiting : pending_) Push(waiting);
    pendingCount_ = 0;
  }
  pending_[pendingCount_++] = {Costs(node), marks.order, static_cast<std::uint32_t>(index)};
}

bool AStarScratch::PopBest(const std::vector<Node>& nodes, Entry& best) {
  // A node's estimate is fixed during a search, so an entry whose costs differ
  // from the node's was outdated by a cheaper cost. Offered entries are current.
  const auto isCurrent = [&](const Entry& entry) {
    return IsOpen(entry.index) && Costs(nodes[entry.index]) == entry.costs;
  };
  while (!heap_.empty() && !isCurrent(heap_.front())) {
    PopFront();
  }
  std::size_t bestWaiting = 0;
  for (std::size_t i = 1; i < pendingCount_; ++i) {
    bestWaiting = Before(pending_[i], pending_[bestWaiting]) ? i : bestWaiting;
  }
  if (pendingCount_ > 0 && (heap_.empty() || Before(pending_[bestWaiting], heap_.front()))) {
    best = pending_[bestWaiting];
    for (std::size_t i = 0; i < pendingCount_; ++i) {
      if (i != bestWaiting) Push(pending_[i]);
    }
    pendingCount_ = 0;
    return true;
  }
  for (std::size_t i = 0; i < pendingCount_; ++i) Push(pending_[i]);
  pendingCount_ = 0;
  if (heap_.empty()) {
    return false;
  }
  best = heap_.front();
  PopFront();
  return true;
}

void AStarScratch::Push(const Entry& entry) {
  heap_.push_back(entry);
  SiftUp(heap_.size() - 1);
}

void AStarScratch::PopFront() {
  heap_.front() = heap_.back();
  heap_.pop_back();
  if (!heap_.empty()) {
    SiftDown(0);
  }
}

std::uint64_t AStarScratch::Costs(const Node& node) {
  // Flipping the sign bit maps signed order onto unsigned order.
  const auto biased = [](int value) { return static_cast<std::uint32_t>(value) ^ 0x80000000u; };
  return static_cast<std::uint64_t>(biased(node.fCost())) << 32 | biased(node.hCost);
}

void AStarScratch::SiftUp(std::size_t position) {
  const Entry entry = heap_[position];
  while (position > 0) {
    const std::size_t parent = (position - 1) / 4;
    if (!Before(entry, heap_[parent])) {
      break;
    }
    heap_[position] = heap_[parent];
    position = parent;
  }
  heap_[position] = entry;
}

void AStarScratch::SiftDown(std::size_t position) {
  // The entry moved to the top came from the back and is likely large: walk
  // the hole down to a leaf along the smallest children, then let the entry
  // rise from there.
  const Entry entry = heap_[position];
  const std::size_t size = heap_.size();
  for (std::size_t first = position * 4 + 1; first < size; first = position * 4 + 1) {
    std::size_t best = first;
    const std::size_t last = std::min(first + 4, size);
    for (std::size_t child = first + 1; child < last; ++child) {
      best = Before(heap_[child], heap_[best]) ? child : best;
    }
    heap_[position] = heap_[best];
    position = best;
  }
  heap_[position] = entry;
  SiftUp(position);
}

}  // namespace vesk
