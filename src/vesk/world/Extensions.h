/*
 * Copies any iterable sequence into an unordered_set of its decayed element type, dropping
 * duplicates and the order.
 */
#pragma once

#include <iterator>
#include <type_traits>
#include <unordered_set>

namespace vesk {

class Extensions {
 public:
  template <typename Sequence>
  static auto ToHashSet(const Sequence& sequence) {
    using Value = std::decay_t<decltype(*std::begin(sequence))>;
    return std::unordered_set<Value>(std::begin(sequence), std::end(sequence));
  }
};

}  // namespace vesk
