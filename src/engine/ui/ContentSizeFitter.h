#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/ui/ILayoutSelfController.h"

namespace engine {

// Sizes its own rect transform to the minimum or preferred size of the
// layout elements on its object (a text, a layout group), per axis.
class ContentSizeFitter final : public Behaviour, public ILayoutSelfController {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };

  FitMode HorizontalFit() const { return fit_[0]; }
  void SetHorizontalFit(FitMode mode) { SetFit(0, mode); }
  FitMode VerticalFit() const { return fit_[1]; }
  void SetVerticalFit(FitMode mode) { SetFit(1, mode); }

  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetFit(int axis, FitMode mode);
  void Fit(int axis);
  void MarkDirty();

  FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace engine
