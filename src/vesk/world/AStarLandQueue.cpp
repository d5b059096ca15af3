#include "vesk/world/AStarLandQueue.h"

#include <functional>

namespace vesk {

void AStarLandQueue::Begin(int fCost, int hCostLimit) {
  fCost_ = fCost;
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
  hasAside_ = false;
}

void AStarLandQueue::PushAgain(int hCost, std::uint32_t order, std::uint32_t index) {
  if (hasAside_) {
    QueueAside();
  }
  again_.push_back(Again{static_cast<std::uint64_t>(hCost) << 32 | order, index});
  std::push_heap(again_.begin(), again_.end(), std::greater<>());
}

void AStarLandQueue::QueueAside() {
  hasAside_ = false;
  Row& row = rows_[RowOf(aside_.fCost)];
  const int hCost = aside_.hCost;
  if (entryCount_ == entries_.size()) {
    GrowEntries();
  }
  const std::size_t bucket = row.firstBucket + static_cast<std::size_t>(hCost);
  std::uint64_t& word = bits_[row.firstWord + static_cast<std::size_t>(hCost) / 64];
  const std::uint64_t bit = std::uint64_t{1} << (hCost % 64);
  entries_[entryCount_] = aside_.entry;
  if ((word & bit) == 0) {
    word |= bit;
    tails_[bucket] = entryCount_;
  } else {
    entries_[entryCount_].next = heads_[bucket];
  }
  heads_[bucket] = entryCount_++;
  row.lowestHCost = std::min(row.lowestHCost, hCost);
  ++row.count;
}

std::uint32_t AStarLandQueue::PopSlow() {
  Row* row = &rows_[RowOf(fCost_)];
  if (row->count == 0 && again_.empty()) {
    Row& next = rows_[RowOf(fCost_) ^ 1];
    if (next.count == 0) {
      return kNone;
    }
    fCost_ += 2;
    row = &next;
  }
  if (!again_.empty()) {
    const bool againFirst =
        row->count == 0 ||
        again_.front().key < (static_cast<std::uint64_t>(LowestHCost(*row)) << 32 |
                              HeadOrder(*row, row->lowestHCost));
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
