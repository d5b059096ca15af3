/*
 * Prepares the bucket rows for a search and holds the pushes and pops that the inline paths leave
 * out. Begin has to run first, as it sizes the buckets that later calls index by hCost. PopSlow
 * then merges the heap of reopened nodes with the rows.
 */
#include "vesk/world/AStarLandQueue.h"

#include <functional>

namespace vesk {

void AStarLandQueue::Begin(int hCostLimit) {
  // With an unchanged limit only the bits need clearing, since heads and tails are read only where
  // a bit is set.
  if (hCostLimit != hCostLimit_) {
    hCostLimit_ = hCostLimit;
    words_ = static_cast<std::size_t>(hCostLimit) / 64 + 1;
    const std::size_t buckets = static_cast<std::size_t>(hCostLimit) + 1;
    heads_.assign(2 * buckets, kNone);
    tails_.assign(2 * buckets, kNone);
    bits_.assign(2 * words_, 0);
    for (std::size_t r = 0; r < 2; ++r) {
      rows_[r].firstBucket = r * buckets;
      rows_[r].firstWord = r * words_;
    }
  } else {
    std::fill(bits_.begin(), bits_.end(), 0);  // the last search may have ended with entries left
  }
  for (Row& row : rows_) {
    row.count = 0;
    row.lowestHCost = hCostLimit;
  }
  entryCount_ = 0;
  again_.clear();
}

void AStarLandQueue::PushFront(std::int64_t fCost, int hCost, std::uint32_t order,
                               std::uint32_t index) {
  const std::uint32_t added = Add(index, order);
  Row& row = rows_[RowOf(fCost)];
  const std::size_t bucket = row.firstBucket + static_cast<std::size_t>(hCost);
  if (SetBit(row, hCost)) {
    tails_[bucket] = added;
  } else {
    entries_[added].next = heads_[bucket];
  }
  heads_[bucket] = added;
}

void AStarLandQueue::PushAgain(int hCost, std::uint32_t order, std::uint32_t index) {
  // An hCost of 3 with order 9 sorts before an hCost of 4 with order 0.
  again_.push_back(Again{static_cast<std::uint64_t>(hCost) << 32 | order, index});
  std::push_heap(again_.begin(), again_.end(), std::greater<>());
}

std::uint32_t AStarLandQueue::PopSlow(std::int64_t& lowest) {
  Row* row = &rows_[RowOf(lowest)];
  if (row->count == 0 && again_.empty()) {
    Row& next = rows_[RowOf(lowest) ^ 1];
    if (next.count == 0) {
      return kNone;
    }
    // Reopened nodes sit at the lowest fCost, so it rises only once their heap is empty too.
    lowest += 2;
    row = &next;
  }
  if (!again_.empty()) {
    // An empty row is ruled out first, as LowestHCost scans on until it meets a set bit.
    const bool againFirst =
        row->count == 0 ||
        again_.front().key < (static_cast<std::uint64_t>(LowestHCost(*row)) << 32 |
                              HeadOrder(*row, static_cast<int>(row->lowestHCost)));
    if (againFirst) {
      std::pop_heap(again_.begin(), again_.end(), std::greater<>());
      const std::uint32_t index = again_.back().index;
      again_.pop_back();
      return index;
    }
  }
  return TakeHead(*row, LowestHCost(*row));
}

}  // namespace vesk
