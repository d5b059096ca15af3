#pragma once

namespace engine {

// The engine's one global random generator. Seedable so generation can be
// reproduced. Main thread only.
class Random {
 public:
  static void InitState(int seed);
  // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Uniform in [minInclusive, maxInclusive], both ends included.
  static float Range(float minInclusive, float maxInclusive);
  // Uniform in [0, 1], both ends included.
  static float Value();
};

}  // namespace engine
