#include "vesk/world/AStarHeap.h"

#include <algorithm>

namespace vesk {
namespace {

using Key = AStarHeap::Key;

constexpr std::size_t kArity = 4;

// Free functions on the bare array: the compiler inlines them into the
// operations, which it would not do for members under -fPIC.
void SiftUp(Key* keys, std::size_t position, Key key) {
  while (position > 0) {
    const std::size_t parent = (position - 1) / kArity;
    if (!(key < keys[parent])) {
      break;
    }
    keys[position] = keys[parent];
    position = parent;
  }
  keys[position] = key;
}

std::size_t SmallestChild(const Key* keys, std::size_t first, std::size_t size) {
  const std::size_t end = std::min(first + kArity, size);
  std::size_t best = first;
  for (std::size_t child = first + 1; child < end; ++child) {
    best = keys[child] < keys[best] ? child : best;
  }
  return best;
}

}  // namespace

void AStarHeap::Push(Key key) {
  if (size_ == keys_.size()) {
    keys_.resize(std::max<std::size_t>(64, keys_.size() * 2));
  }
  SiftUp(keys_.data(), size_++, key);
}

void AStarHeap::PopTop() {
  // The entry moved to the top comes from the back and is likely large: walk
  // the hole down to a leaf along the smallest children, then let the entry
  // rise from there.
  Key* keys = keys_.data();
  const Key last = keys[--size_];
  std::size_t position = 0;
  for (std::size_t first = 1; first < size_; first = position * kArity + 1) {
    const std::size_t best = SmallestChild(keys, first, size_);
    keys[position] = keys[best];
    position = best;
  }
  SiftUp(keys, position, last);
}

}  // namespace vesk
