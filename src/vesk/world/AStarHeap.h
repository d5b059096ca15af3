#pragma once

#include <cstddef>
#include <vector>

#include "vesk/world/AStarKey.h"

namespace vesk {

// A 4-ary min-heap of open-set keys. Kept by a grid between searches: once
// it has grown, a search allocates nothing.
class AStarHeap {
 public:
  using Key = AStarKey;

  void Clear() { size_ = 0; }
  bool Empty() const { return size_ == 0; }
  const Key& Top() const { return keys_[0]; }
  void Push(Key key);
  void PopTop();

 private:
  std::vector<Key> keys_;  // [0, size_) is the heap
  std::size_t size_ = 0;
};

}  // namespace vesk
