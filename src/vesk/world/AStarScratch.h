#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vesk/world/AStarLandQueue.h"
#include "vesk/world/AStarQueue.h"

namespace vesk {

// Per-grid memory of the searches, kept between them so that a search
// allocates nothing once the grid has been searched a few times: a pair of
// marks per cell and the open sets' queues. A search's marks are told from
// older ones by a stamp, so starting a search costs O(1).
class AStarScratch {
 public:
  // Starts a search over `nodeCount` cells: every cell is untouched. The
  // search begins the queue it uses itself.
  void Begin(std::size_t nodeCount);
  std::uint32_t OpenState() const { return stamp_ * 2; }
  // A cell's state in one search: OpenState() is open, OpenState() + 1
  // closed, any other value (an older search's) untouched.
  std::uint32_t* CellStates() { return states_.data(); }
  // When each open or closed cell was opened, counted from 0. Apart from the
  // states, which a search reads for every cell it looks at.
  std::uint32_t* CellOrders() { return orders_.data(); }
  AStarQueue& Queue() { return queue_; }
  AStarLandQueue& LandQueue() { return landQueue_; }

 private:
  std::vector<std::uint32_t> states_;
  std::vector<std::uint32_t> orders_;
  std::uint32_t stamp_ = 0;
  AStarQueue queue_;
  AStarLandQueue landQueue_;
};

}  // namespace vesk
