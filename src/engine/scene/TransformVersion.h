#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

// Hands out version numbers for transform trees (Transform::TreeVersion):
// each is new, so a cache that kept one can tell its tree changed, or that it
// now sits in another tree, by comparing. Never 0.
class TransformVersion {
 public:
  static std::uint64_t Next() { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }

 private:
  static inline std::atomic<std::uint64_t> count_{0};
};

}  // namespace engine
