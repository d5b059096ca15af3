/*
 * Draws integers and floats from one process-wide Mersenne Twister, seeded from random_device
 * until InitState reseeds it. All draws advance the same generator, so repeating a sequence takes
 * the same seed and the same order of calls.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <random>

namespace engine {
namespace {

std::mt19937& Generator() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

}  // namespace

void Random::InitState(int seed) { Generator().seed(static_cast<std::mt19937::result_type>(seed)); }

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty or reversed range returns the minimum without advancing the generator.
  if (minInclusive >= maxExclusive) {
    return minInclusive;
  }
  std::uniform_int_distribution<long long> distribution(minInclusive,
                                                        static_cast<long long>(maxExclusive) - 1);
  return static_cast<int>(distribution(Generator()));
}

float Random::Range(float minInclusive, float maxInclusive) {
  const double low = minInclusive;
  // Working in double keeps the span from overflowing float. Reversed bounds are accepted: the
  // value then runs downward from the first, which is why the clamp sorts them.
  const double value = low + (static_cast<double>(maxInclusive) - low) * Value();
  // Rounding to float must not step outside the range.
  return std::clamp(static_cast<float>(value), std::min(minInclusive, maxInclusive),
                    std::max(minInclusive, maxInclusive));
}

float Random::Value() {
  // Dividing by the generator's maximum makes both 0 and 1 reachable.
  constexpr double kMax = static_cast<double>(std::mt19937::max());
  return static_cast<float>(static_cast<double>(Generator()()) / kMax);
}

}  // namespace engine
