#pragma once

#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class RectTransform;

// Places the active child rect transforms (those not ignoring layout) inside
// its own rectangle less the padding, and measures them for the layout
// above. Children are anchored at the upper-left corner and placed from
// there: axis 0 runs right, axis 1 runs down. Rebuilds are queued when its
// settings change or it is enabled; after adding or removing children call
// LayoutRebuilder::MarkLayoutForRebuild. Main thread only.
class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutController {
 public:
  const RectOffset& Padding() const { return padding_; }
  void SetPadding(const RectOffset& padding);
  TextAnchor ChildAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAnchor alignment);

  void CalculateLayoutInputHorizontal() override;
  float MinWidth() const override { return totalMin_[0]; }
  float PreferredWidth() const override { return totalPreferred_[0]; }
  float FlexibleWidth() const override { return totalFlexible_[0]; }
  float MinHeight() const override { return totalMin_[1]; }
  float PreferredHeight() const override { return totalPreferred_[1]; }
  float FlexibleHeight() const override { return totalFlexible_[1]; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

  const std::vector<RectTransform*>& RectChildren() const { return children_; }
  RectTransform& OwnRect() const;
  void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
  // The alignment as a fraction along the axis: 0 at the start (left, top).
  float AlignmentOnAxis(int axis) const;
  // Where content of `requiredSpace` starts on the axis, aligned in the
  // space inside the padding.
  float StartOffset(int axis, float requiredSpace) const;
  // Sets the child's size on the axis and places its near edge `position`
  // from the start of this rectangle.
  static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);
  static void PlaceChildAlongAxis(RectTransform& child, int axis, float position);
  void MarkDirty();

 private:
  void CollectChildren();

  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  std::vector<RectTransform*> children_;
  float totalMin_[2] = {0, 0};
  float totalPreferred_[2] = {0, 0};
  float totalFlexible_[2] = {0, 0};
};

}  // namespace engine
