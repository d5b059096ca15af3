#include "vesk/world/AStarScratch.h"

#include <algorithm>

namespace vesk {

void AStarScratch::Begin(std::size_t nodeCount) {
  if (states_.size() != nodeCount) {
    states_.assign(nodeCount, 0);
    orders_.assign(nodeCount, 0);
    stamp_ = 0;
  }
  ++stamp_;
  if (stamp_ == 0x80000000u) {  // 2 * stamp would wrap: old marks could look current
    std::fill(states_.begin(), states_.end(), 0);
    stamp_ = 1;
  }
}

}  // namespace vesk
