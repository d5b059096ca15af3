#include "vesk/world/AStarScratch.h"

#include <algorithm>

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
}

}  // namespace vesk
