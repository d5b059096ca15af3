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
  // A cell's marks in one search: state OpenState() is open,
  // OpenState() + 1 closed, any other value (an older search's) untouched;
  // `order` counts when the cell was opened.
  struct Marks {
    std::uint32_t state = 0;
    std::uint32_t order = 0;
  };

  // Starts a search over `nodeCount` cells: every cell is untouched. The
  // search begins the queue it uses itself.
  void Begin(std::size_t nodeCount);
  std::uint32_t OpenState() const { return stamp_ * 2; }
  Marks* CellMarks() { return marks_.data(); }
  AStarQueue& Queue() { return queue_; }
  AStarLandQueue& LandQueue() { return landQueue_; }

 private:
  std::vector<Marks> marks_;
  std::uint32_t stamp_ = 0;
  AStarQueue queue_;
  AStarLandQueue landQueue_;
};

}  // namespace vesk
