/*
 * Readies the queue for a new search by clearing the buckets the last one left, and grows the
 * entry pool by doubling. Resetting the count gives up old entries, so their memory is reused.
 */
#include "vesk/world/AStarQueue.h"

#include <algorithm>
#include <bit>

namespace vesk {

void AStarQueue::Begin(int hCostLimit) {
  hCostLimit = std::clamp(hCostLimit, 0, kMaxHCostLimit);
  if (hCostLimit != hCostLimit_) {
    hCostLimit_ = hCostLimit;
    // One bit per hCost from 0 to the limit: a limit of 64 needs 65 bits, so two words.
    words_ = static_cast<std::size_t>(hCostLimit) / 64 + 1;
    lists_.assign(kLevels * static_cast<std::size_t>(hCostLimit + 1), List{});
    bits_.assign(kLevels * words_, 0);
  } else {
    // The last search may have ended with entries left.
    for (std::size_t slot = 0; slot < kLevels; ++slot) {
      std::uint64_t* bits = BitsOf(slot);
      for (std::size_t word = 0; word < words_; ++word) {
        for (std::uint64_t set = bits[word]; set != 0; set &= set - 1) {
          ListOf(slot, static_cast<int>(word * 64) + std::countr_zero(set)) = List{};
        }
        bits[word] = 0;
      }
    }
  }
  levels_ = {};
  entryCount_ = 0;
  bucketed_ = 0;
  heap_.Clear();
}

void AStarQueue::GrowEntries() {
  entries_.resize(std::max<std::size_t>(1024, entries_.size() * 2));
}

}  // namespace vesk
