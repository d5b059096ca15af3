#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vesk {

class Node;

// Per-grid working memory of a search: open and closed marks that a new
// search invalidates in O(1), and the open set as a heap ordered like a
// front-to-back scan for the lowest (fCost, hCost) would pick. The heap is
// 4-ary: four 16-byte children share a cache line, which matters on large
// maps. Entries offered since the last pop wait beside the heap: the best of
// them is usually the next node to expand and then never enters the heap.
// The small members are inline: they run for every neighbour looked at.
class AStarScratch {
 public:
  struct Entry {
    std::uint64_t costs;  // fCost, then hCost, each biased to compare unsigned
    std::uint32_t order;  // when the node entered the open set
    std::uint32_t index;
  };

  void Begin(std::size_t nodeCount);
  bool IsOpen(std::size_t index) const { return marks_[index].state == OpenState(); }
  bool IsClosed(std::size_t index) const { return marks_[index].state == OpenState() + 1; }
  // Marks the node open, or re-queues it with its new costs if it already is.
  void Offer(std::size_t index, const Node& node);
  void Close(std::size_t index) { marks_[index].state = OpenState() + 1; }
  // The best entry that is still current; false when the open set is empty.
  bool PopBest(const std::vector<Node>& nodes, Entry& best);

 private:
  // One search's marks: state 2 * stamp is open, 2 * stamp + 1 closed, any
  // other value (an older search's) untouched.
  struct Marks {
    std::uint32_t state = 0;
    std::uint32_t order = 0;
  };
  std::uint32_t OpenState() const { return stamp_ * 2; }
  static std::uint64_t Costs(const Node& node);
  static bool Before(const Entry& a, const Entry& b) {
    return a.costs < b.costs || (a.costs == b.costs && a.order < b.order);
  }
  void Push(const Entry& entry);
  void PopFront();
  void SiftUp(std::size_t position);
  void SiftDown(std::size_t position);

  std::vector<Marks> marks_;
  std::uint32_t stamp_ = 0;
  std::uint32_t nextOrder_ = 0;
  std::vector<Entry> heap_;
  std::array<Entry, 4> pending_{};
  std::size_t pendingCount_ = 0;
};

}  // namespace vesk
