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
// its old opening order and waits in a small heap beside the lowest row.
// The lowest fCost is the search's: it passes it in, and Pop raises it.
// Kept by a grid between searches: once it has grown, a search allocates
// nothing.
class AStarLandQueue {
 public:
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};

  // Empties the queue for a search whose hCosts are at most `hCostLimit`.
  void Begin(int hCostLimit);
  // Whether an entry (fCost, hCost) would come before every queued one
  // while the lowest fCost is `lowest`; fCost is `lowest` or `lowest` + 2.
  bool IsBelowQueued(std::int64_t lowest, std::int64_t fCost, int hCost) const {
    if (!again_.empty()) {
      return false;
    }
    const Row& lowestRow = rows_[RowOf(lowest)];
    if (fCost == lowest) {
      return hCost < lowestRow.lowestHCost;
    }
    return lowestRow.count == 0 && hCost < rows_[RowOf(fCost)].lowestHCost;
  }
  // At the back of its bucket: `order` is above every queued order of the
  // bucket.
  void PushBack(std::int64_t fCost, int hCost, std::uint32_t order, std::uint32_t index) {
    const std::uint32_t added = Add(index, order);
    Row& row = rows_[RowOf(fCost)];
    const std::size_t bucket = row.firstBucket + static_cast<std::size_t>(hCost);
    if (SetBit(row, hCost)) {
      heads_[bucket] = added;
    } else {
      entries_[tails_[bucket]].next = added;
    }
    tails_[bucket] = added;
  }
  // At the front of its bucket: `order` is below every queued order of the
  // bucket.
  void PushFront(std::int64_t fCost, int hCost, std::uint32_t order, std::uint32_t index);
  // An open node at a lower cost, which puts it at the lowest fCost.
  void PushAgain(int hCost, std::uint32_t order, std::uint32_t index);
  // Takes the entry with the lowest (fCost, hCost, order), raising `lowest`
  // to its fCost; kNone when none is left. Entries of nodes opened again
  // come out twice.
  std::uint32_t Pop(std::int64_t& lowest) {
    Row& row = rows_[RowOf(lowest)];
    if (row.count == 0 || !again_.empty()) {
      return PopSlow(lowest);
    }
    return TakeHead(row, LowestHCost(row));
  }

 private:
  struct Entry {
    std::uint32_t index;
    std::uint32_t order;
    std::uint32_t next;
  };
  // The scalars are wider than the costs and cells a search writes, so that
  // the compiler need not assume those writes change them.
  struct Row {
    std::size_t firstBucket = 0;
    std::size_t firstWord = 0;
    std::size_t count = 0;
    std::int64_t lowestHCost = 0;  // no bucket below it holds entries
  };
  // A node opened again: hCost above, opening order below.
  struct Again {
    std::uint64_t key;
    std::uint32_t index;
    bool operator>(const Again& other) const { return key > other.key; }
  };

  // The two rows alternate as fCost rises by 2.
  static std::size_t RowOf(std::int64_t fCost) {
    return (static_cast<std::uint64_t>(fCost) >> 1) & 1;
  }
  std::uint32_t Add(std::uint32_t index, std::uint32_t order) {
    if (entryCount_ == entries_.size()) {
      entries_.resize(std::max<std::size_t>(1024, entries_.size() * 2));
    }
    entries_[entryCount_] = Entry{index, order, kNone};
    return static_cast<std::uint32_t>(entryCount_++);
  }
  // Counts an entry of (row, hCost); whether its bucket was empty.
  bool SetBit(Row& row, int hCost) {
    row.lowestHCost = std::min<std::int64_t>(row.lowestHCost, hCost);
    ++row.count;
    std::uint64_t& word = bits_[row.firstWord + static_cast<std::size_t>(hCost) / 64];
    const std::uint64_t bit = std::uint64_t{1} << (hCost % 64);
    const bool wasEmpty = (word & bit) == 0;
    word |= bit;
    return wasEmpty;
  }
  int LowestHCost(Row& row) const {
    std::size_t word = static_cast<std::size_t>(row.lowestHCost) / 64;
    std::uint64_t set = bits_[row.firstWord + word] & (~std::uint64_t{0} << (row.lowestHCost % 64));
    while (set == 0) {
      set = bits_[row.firstWord + ++word];
    }
    row.lowestHCost = static_cast<std::int64_t>(word * 64) + std::countr_zero(set);
    return static_cast<int>(row.lowestHCost);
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
  std::uint32_t PopSlow(std::int64_t& lowest);

  int hCostLimit_ = -1;
  std::size_t words_ = 0;  // bitmap words per row
  Row rows_[2];
  std::vector<std::uint32_t> heads_;  // per row and hCost, valid while its bit is set
  std::vector<std::uint32_t> tails_;
  std::vector<std::uint64_t> bits_;  // a set bit per bucket that holds entries
  std::vector<Entry> entries_;
  std::size_t entryCount_ = 0;
  std::vector<Again> again_;  // a heap, lowest key on top
};

}  // namespace vesk
