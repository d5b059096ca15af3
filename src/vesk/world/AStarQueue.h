#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vesk/world/AStarHeap.h"

namespace vesk {

// The priority queue of a search's open set. Its keys order entries by
// fCost, then hCost, then the order in which the node was opened; the cell
// index fills the low bits. Costs on a grid map sit in a narrow band: fCost
// moves little from one expansion to the next and hCost is a distance within
// the map. Such entries go into buckets, one per (fCost, hCost) for the 16
// fCost values from the lowest one up and hCost from 0 to a limit, each a
// list in opening order: pushing is O(1) and the lowest bucket is found with
// a bit scan. Entries outside the band (the cost of changing terrain,
// recorded estimates, a cost below the band) go to a heap; Peek and Pop see
// both. Kept by a grid between searches: once it has grown, a search
// allocates nothing.
class AStarQueue {
 public:
  using Key = AStarHeap::Key;

  static Key MakeKey(int fCost, int hCost, std::uint32_t order, std::size_t index) {
    return Key(fCost, hCost, order, index);
  }
  // The costs part of a key, comparable to CostsOf.
  static std::uint64_t Costs(int fCost, int hCost) { return Key::Costs(fCost, hCost); }
  static std::uint64_t CostsOf(const Key& key) { return key.CostsPart(); }
  static std::size_t IndexOf(const Key& key) { return key.Index(); }

  // Bucket lists take memory per hCost: beyond this the heap takes over.
  static constexpr int kMaxHCostLimit = 4095;

  // Empties the queue for a search whose hCosts are bucketed up to
  // `hCostLimit` (at most kMaxHCostLimit).
  void Begin(int hCostLimit);
  bool Empty() const { return bucketed_ == 0 && heap_.Empty(); }
  void Push(Key key);
  // The lowest key; the queue must not be empty.
  Key Peek();
  // Removes the key the last Peek returned.
  void Pop();

 private:
  static constexpr int kLevels = 16;
  static constexpr std::uint32_t kNil = ~std::uint32_t{0};
  // Entries of a re-opened node come with an old opening order and are put
  // in place; past this many steps they go to the heap instead.
  static constexpr int kMaxInsertSteps = 8;

  struct Entry {
    std::uint32_t next;
    std::uint32_t order;
    std::uint32_t index;
  };
  struct List {
    std::uint32_t head = kNil;
    std::uint32_t tail = kNil;
  };
  // The bucketed entries of one fCost.
  struct Level {
    std::uint32_t count = 0;
    int lowestHCost = 0;  // no list of the level below it holds entries
  };

  static std::size_t SlotOf(int fCost) { return static_cast<std::uint32_t>(fCost) % kLevels; }
  bool PushBucketed(int fCost, int hCost, std::uint32_t order, std::uint32_t index);
  bool Link(List& list, std::uint32_t entry);
  void FindLowest();
  void GrowEntries();
  List& ListOf(std::size_t slot, int hCost) {
    return lists_[slot * static_cast<std::size_t>(hCostLimit_ + 1) +
                  static_cast<std::size_t>(hCost)];
  }
  std::uint64_t* BitsOf(std::size_t slot) { return &bits_[slot * words_]; }

  int hCostLimit_ = -1;
  std::size_t words_ = 0;            // bitmap words per level
  std::vector<List> lists_;          // kLevels * (hCostLimit_ + 1)
  std::vector<std::uint64_t> bits_;  // a set bit per list that holds entries
  std::array<Level, kLevels> levels_{};
  std::vector<Entry> entries_;
  std::uint32_t entryCount_ = 0;
  std::uint32_t bucketed_ = 0;
  int lowestFCost_ = 0;  // no bucketed entry is below it
  AStarHeap heap_;
  bool peekedHeap_ = false;
};

// Inline: a search pushes and pops for nearly every node it looks at.
inline void AStarQueue::Push(Key key) {
  if (!PushBucketed(key.FCost(), key.HCost(), key.Order(),
                    static_cast<std::uint32_t>(key.Index()))) {
    heap_.Push(key);
  }
}

inline bool AStarQueue::PushBucketed(int fCost, int hCost, std::uint32_t order,
                                     std::uint32_t index) {
  if (hCost < 0 || hCost > hCostLimit_) {
    return false;
  }
  if (bucketed_ == 0) {
    lowestFCost_ = fCost;
  }
  const std::int64_t level = static_cast<std::int64_t>(fCost) - lowestFCost_;
  if (level < 0 || level >= kLevels) {
    return false;
  }
  if (entryCount_ == entries_.size()) {
    GrowEntries();
  }
  entries_[entryCount_] = Entry{kNil, order, index};
  const std::size_t slot = SlotOf(fCost);
  List& list = ListOf(slot, hCost);
  const bool wasEmpty = list.head == kNil;
  if (!Link(list, entryCount_)) {
    return false;
  }
  ++entryCount_;
  if (wasEmpty) {
    BitsOf(slot)[static_cast<std::size_t>(hCost) / 64] |= std::uint64_t{1} << (hCost % 64);
  }
  Level& bucket = levels_[slot];
  bucket.lowestHCost = bucket.count == 0 ? hCost : std::min(bucket.lowestHCost, hCost);
  ++bucket.count;
  ++bucketed_;
  return true;
}

inline bool AStarQueue::Link(List& list, std::uint32_t entry) {
  const std::uint32_t order = entries_[entry].order;
  if (list.head == kNil) {
    list.head = list.tail = entry;
    return true;
  }
  if (entries_[list.tail].order < order) {  // opened last, as nearly every entry is
    entries_[list.tail].next = entry;
    list.tail = entry;
    return true;
  }
  std::uint32_t* link = &list.head;
  for (int step = 0; entries_[*link].order < order; ++step) {
    if (step == kMaxInsertSteps) {
      return false;
    }
    link = &entries_[*link].next;
  }
  entries_[entry].next = *link;
  *link = entry;
  return true;
}

inline AStarQueue::Key AStarQueue::Peek() {
  if (bucketed_ > 0) {
    FindLowest();
    const Level& level = levels_[SlotOf(lowestFCost_)];
    const Entry& entry = entries_[ListOf(SlotOf(lowestFCost_), level.lowestHCost).head];
    const Key bucketed = MakeKey(lowestFCost_, level.lowestHCost, entry.order, entry.index);
    if (heap_.Empty() || !(heap_.Top() < bucketed)) {
      peekedHeap_ = false;
      return bucketed;
    }
  }
  peekedHeap_ = true;
  return heap_.Top();
}

inline void AStarQueue::Pop() {
  if (peekedHeap_) {
    heap_.PopTop();
    return;
  }
  const std::size_t slot = SlotOf(lowestFCost_);
  Level& level = levels_[slot];
  List& list = ListOf(slot, level.lowestHCost);
  list.head = entries_[list.head].next;
  if (list.head == kNil) {
    list.tail = kNil;
    BitsOf(slot)[static_cast<std::size_t>(level.lowestHCost) / 64] &=
        ~(std::uint64_t{1} << (level.lowestHCost % 64));
  }
  --level.count;
  --bucketed_;
}

inline void AStarQueue::FindLowest() {
  // Every bucketed entry lies within kLevels fCosts of lowestFCost_, so this
  // stops within kLevels steps.
  while (levels_[SlotOf(lowestFCost_)].count == 0) {
    ++lowestFCost_;
  }
  const std::size_t slot = SlotOf(lowestFCost_);
  Level& level = levels_[slot];
  const std::uint64_t* bits = BitsOf(slot);
  std::size_t word = static_cast<std::size_t>(level.lowestHCost) / 64;
  std::uint64_t set = bits[word] & (~std::uint64_t{0} << (level.lowestHCost % 64));
  while (set == 0) {
    set = bits[++word];
  }
  level.lowestHCost = static_cast<int>(word * 64) + std::countr_zero(set);
}

}  // namespace vesk
