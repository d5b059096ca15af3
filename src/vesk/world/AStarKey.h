#pragma once

#include <cstddef>
#include <cstdint>

namespace vesk {

// The place of an entry in a search's open set: by fCost, then hCost, then
// the order in which its node was opened, then the cell index. Two 64-bit
// words compared in turn, so the order is the same on every platform.
class AStarKey {
 public:
  AStarKey() = default;
  AStarKey(int fCost, int hCost, std::uint32_t order, std::size_t index)
      : costs_(Costs(fCost, hCost)),
        rest_(static_cast<std::uint64_t>(order) << 32 | static_cast<std::uint32_t>(index)) {}

  // The costs part of a key, comparable to CostsPart.
  static std::uint64_t Costs(int fCost, int hCost) {
    return static_cast<std::uint64_t>(Biased(fCost)) << 32 | Biased(hCost);
  }

  std::uint64_t CostsPart() const { return costs_; }
  int FCost() const { return Unbiased(static_cast<std::uint32_t>(costs_ >> 32)); }
  int HCost() const { return Unbiased(static_cast<std::uint32_t>(costs_)); }
  std::uint32_t Order() const { return static_cast<std::uint32_t>(rest_ >> 32); }
  std::size_t Index() const { return static_cast<std::uint32_t>(rest_); }

  friend bool operator<(const AStarKey& a, const AStarKey& b) {
    return a.costs_ < b.costs_ || (a.costs_ == b.costs_ && a.rest_ < b.rest_);
  }
  bool operator==(const AStarKey& other) const = default;

 private:
  // Flipping the sign bit maps signed order onto unsigned order.
  static std::uint32_t Biased(int value) { return static_cast<std::uint32_t>(value) ^ 0x80000000u; }
  static int Unbiased(std::uint32_t value) { return static_cast<int>(value ^ 0x80000000u); }

  std::uint64_t costs_ = 0;
  std::uint64_t rest_ = 0;
};

}  // namespace vesk
