#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// Sets the scale factor of the canvas beside it: a constant factor, or one
// that fits a reference resolution into the screen.
class CanvasScaler final : public Behaviour {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode {
    MatchWidthOrHeight,  // between the width ratio (0) and the height ratio (1)
    Expand,              // the smaller ratio: the reference fits inside the screen
    Shrink,              // the larger ratio: the reference covers the screen
  };

  ScaleMode UiScaleMode() const { return scaleMode_; }
  void SetUiScaleMode(ScaleMode mode) { scaleMode_ = mode; }
  Vector2 ReferenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vector2 resolution) { referenceResolution_ = resolution; }
  ScreenMatchMode GetScreenMatchMode() const { return matchMode_; }
  void SetScreenMatchMode(ScreenMatchMode mode) { matchMode_ = mode; }
  float MatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float match) { match_ = match; }
  // The factor of the constant mode.
  float ConstantScaleFactor() const { return constantScaleFactor_; }
  void SetConstantScaleFactor(float factor) { constantScaleFactor_ = factor; }

  // The factor for a screen of that size; a degenerate size or reference gives 1.
  float ScaleFactorFor(float screenWidth, float screenHeight) const;

 private:
  ScaleMode scaleMode_ = ScaleMode::ConstantPixelSize;
  Vector2 referenceResolution_{800, 600};
  ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  float match_ = 0;
  float constantScaleFactor_ = 1;
};

}  // namespace engine
