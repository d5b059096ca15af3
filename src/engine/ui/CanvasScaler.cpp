/*
 * Computes how many screen pixels one canvas unit covers, from a constant or from the ratios of
 * screen to reference resolution.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ScaleFactorFor(float screenWidth, float screenHeight) const {
  if (scaleMode_ == ScaleMode::ConstantPixelSize) return constantScaleFactor_;
  // Guards the divisions and the logarithms below, which need positive sizes.
  if (screenWidth <= 0 || screenHeight <= 0 || referenceResolution_.x <= 0 ||
      referenceResolution_.y <= 0) {
    return 1;
  }
  const float widthRatio = screenWidth / referenceResolution_.x;
  const float heightRatio = screenHeight / referenceResolution_.y;
  switch (matchMode_) {
    case ScreenMatchMode::Expand:
      return std::min(widthRatio, heightRatio);
    case ScreenMatchMode::Shrink:
      return std::max(widthRatio, heightRatio);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  // Averaged in log space, so halfway between 2x and 0.5x is 1x.
  const float match = std::clamp(match_, 0.0f, 1.0f);
  // Ratios of 4 and 1 with a match of 0.5 give (2 + 0) / 2 = 1, hence a factor of 2, where a plain
  // average would give 2.5.
  const float logScale = std::log2(widthRatio) * (1 - match) + std::log2(heightRatio) * match;
  return std::exp2(logScale);
}

}  // namespace engine
