/*
 * Resizes its own rect from measured layout sizes. Changing a fit or toggling the component only
 * queues a rebuild; the size is set later, when the layout pass calls the per-axis setters.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

void ContentSizeFitter::OnEnable() { MarkDirty(); }

void ContentSizeFitter::OnDisable() { MarkDirty(); }

void ContentSizeFitter::SetFit(int axis, FitMode mode) {
  fit_[axis] = mode;
  MarkDirty();
}

void ContentSizeFitter::MarkDirty() {
  // The component may not be attached to an object yet.
  if (GetSceneObject() != nullptr) {
    LayoutRebuilder::MarkLayoutForRebuild(GetSceneObject()->GetRectTransform());
  }
}

void ContentSizeFitter::Fit(int axis) {
  RectTransform* rect = GetSceneObject()->GetRectTransform();
  // An unconstrained axis keeps the size it has, so the other axis can be fitted alone.
  if (rect == nullptr || fit_[axis] == FitMode::Unconstrained) return;
  const float size = fit_[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(*rect, axis)
                                                    : LayoutUtility::GetPreferredSize(*rect, axis);
  rect->SetSizeWithCurrentAnchors(
      axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

}  // namespace engine
