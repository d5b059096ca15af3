#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vesk {

// The open set of a land search (see AStarLandSearch). There every step
// costs 1 and changes the estimate by exactly 1, so a node's children have
// the fCost F of the node just taken or F + 2, and F never falls: the open
// entries have one of two fCosts. Each has a row of buckets by hCost, each
// bucket a list in opening order; a node opened again at a lower cost keeps
// its old opening order and waits in a small heap beside the lowest row. An
// entry that comes in below everything queued, as a step along a corridor
// usually does, waits aside and is taken next without entering a bucket.
// Kept by a grid between searches: once it has grown, a search allocates
// nothing.
class AStarLandQueue {
 public:
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};

  // Empties the queue for a search whose lowest fCost is `fCost` and whose
  // hCosts are at most `hCostLimit`.
  void Begin(int fCost, int hCostLimit);
  // A node opened for the first time: `order` is above every order so far,
  // `fCost` is the lowest fCost or the one 2 above. True when it waits
  // aside, to be taken next unless something lower comes.
  bool PushNew(int fCost, int hCost, std::uint32_t order, std::uint32_t index) {
    if (hasAside_ ? fCost < aside_.fCost || (fCost == aside_.fCost && hCost < aside_.hCost)
                  : IsBelowQueued(fCost, hCost)) {
      if (hasAside_) {
        QueueAside();
      }
      aside_ = Aside{fCost, hCost, Entry{index, order, kNone}};
      hasAside_ = true;
      return true;
    }
    Link(RowOf(fCost), hCost, Entry{index, order, kNone});
    return false;
  }
  // An open node at a lower cost, which puts it at the lowest fCost.
  void PushAgain(int hCost, std::uint32_t order, std::uint32_t index);
  // Takes the entry waiting aside, which is the lowest; false when none is.
  bool TakeAside() {
    if (!hasAside_) {
      return false;
    }
    hasAside_ = false;
    fCost_ = aside_.fCost;
    return true;
  }
  // Takes the entry with the lowest (fCost, hCost, order), kNone when none
  // is left. Entries of nodes opened again come out twice.
  std::uint32_t Pop() {
    if (TakeAside()) {
      return aside_.entry.index;
    }
    Row& row = rows_[RowOf(fCost_)];
    if (row.count == 0 || !again_.empty()) {
      return PopSlow();
    }
    return TakeHead(row, LowestHCost(row));
  }

 private:
  struct Entry {
    std::uint32_t index;
    std::uint32_t order;
    std::uint32_t next;
  };
  struct Row {
    std::size_t firstBucket = 0;
    std::size_t firstWord = 0;
    std::uint32_t count = 0;
    int lowestHCost = 0;  // no bucket below it holds entries
  };
  struct Aside {
    int fCost;
    int hCost;
    Entry entry;
  };
  // A node opened again: hCost above, opening order below.
  struct Again {
    std::uint64_t key;
    std::uint32_t index;
    bool operator>(const Again& other) const { return key > other.key; }
  };

  // The two rows alternate as fCost rises by 2.
  static std::size_t RowOf(int fCost) { return (static_cast<std::uint32_t>(fCost) >> 1) & 1; }
  bool IsBelowQueued(int fCost, int hCost) const {
    if (!again_.empty()) {
      return false;
    }
    const Row& lowest = rows_[RowOf(fCost_)];
    if (fCost == fCost_) {
      return hCost < lowest.lowestHCost;
    }
    return lowest.count == 0 && hCost < rows_[RowOf(fCost)].lowestHCost;
  }
  void GrowEntries() { entries_.resize(std::max<std::size_t>(1024, entries_.size() * 2)); }
  // At the back of its bucket.
  void Link(std::size_t rowIndex, int hCost, const Entry& entry) {
    Row& row = rows_[rowIndex];
    if (entryCount_ == entries_.size()) {
      GrowEntries();
    }
    entries_[entryCount_] = entry;
    const std::size_t bucket = row.firstBucket + static_cast<std::size_t>(hCost);
    std::uint64_t& word = bits_[row.firstWord + static_cast<std::size_t>(hCost) / 64];
    const std::uint64_t bit = std::uint64_t{1} << (hCost % 64);
    if ((word & bit) == 0) {
      word |= bit;
      heads_[bucket] = entryCount_;
    } else {
      entries_[tails_[bucket]].next = entryCount_;
    }
    tails_[bucket] = entryCount_++;
    row.lowestHCost = std::min(row.lowestHCost, hCost);
    ++row.count;
  }
  // The entry aside goes to the front of its bucket: it was below every
  // queued entry when it came, and entries came since only in later order.
  void QueueAside();
  int LowestHCost(Row& row) const {
    std::size_t word = static_cast<std::size_t>(row.lowestHCost) / 64;
    std::uint64_t set = bits_[row.firstWord + word] & (~std::uint64_t{0} << (row.lowestHCost % 64));
    while (set == 0) {
      set = bits_[row.firstWord + ++word];
    }
    row.lowestHCost = static_cast<int>(word * 64) + std::countr_zero(set);
    return row.lowestHCost;
  }
  std::uint32_t HeadOrder(const Row& row, int hCost) const {
    return entries_[heads_[row.firstBucket + static_cast<std::size_t>(hCost)]].order;
  }
  std::uint32_t TakeHead(Row& row, int hCost) {
    const std::size_t bucket = row.firstBucket + static_cast<std::size_t>(hCost);
    const Entry& entry = entries_[heads_[bucket]];
    heads_[bucket] = entry.next;
    if (entry.next == kNone) {
      bits_[row.firstWord + static_cast<std::size_t>(hCost) / 64] &=
          ~(std::uint64_t{1} << (hCost % 64));
    }
    --row.count;
    return entry.index;
  }
  std::uint32_t PopSlow();

  int fCost_ = 0;
  int hCostLimit_ = -1;
  std::size_t words_ = 0;  // bitmap words per row
  Row rows_[2];
  std::vector<std::uint32_t> heads_;  // per row and hCost, valid while its bit is set
  std::vector<std::uint32_t> tails_;
  std::vector<std::uint64_t> bits_;  // a set bit per bucket that holds entries
  std::vector<Entry> entries_;
  std::uint32_t entryCount_ = 0;
  std::vector<Again> again_;  // a heap, lowest key on top
  Aside aside_{};
  bool hasAside_ = false;
};

}  // namespace vesk
