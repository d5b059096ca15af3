#pragma once

#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// Volumes run from 0 to 1; anything else (NaN included) is the caller's
// mistake and is refused with a message naming what was set.
inline float CheckedVolume(float volume, std::string_view what) {
  if (!(volume >= 0.0f && volume <= 1.0f)) {
    throw std::invalid_argument(std::string(what) + " must be between 0 and 1, not " +
                                std::to_string(volume));
  }
  return volume;
}

}  // namespace engine
