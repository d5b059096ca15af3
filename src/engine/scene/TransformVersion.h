#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

// A count that changes whenever any transform moves, turns, scales, is
// resized or changes parent (and whenever something else that places UI on
// the screen changes). Whoever caches positions derived from transforms
// keeps the count they were computed at and recomputes when it differs.
class TransformVersion {
 public:
  static std::uint64_t Current() { return count_.load(std::memory_order_relaxed); }
  static void Changed() { count_.fetch_add(1, std::memory_order_relaxed); }
  // Stores the value; counts a change only when it differs, so layout passes
  // that set what is already there keep the caches.
  template <typename T>
  static void Set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Changed();
  }

 private:
  static inline std::atomic<std::uint64_t> count_{1};
};

}  // namespace engine
