/*
 * Holds what layout groups share: the list of children that take part, the measured totals, and
 * the arithmetic that turns an offset into a child's anchors and position. Measuring the width
 * refreshes the child list, so it must run before that list is used. Offsets run from the left and
 * from the top, and placing a child converts them to its pivot.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {
namespace {

// One enabled element that ignores layout is enough; a disabled one has no effect.
bool IgnoresLayout(const SceneObject& object) {
  for (Component* component : object.GetComponents()) {
    const auto* element = dynamic_cast<const LayoutElement*>(component);
    if (element != nullptr && element->Enabled() && element->IgnoreLayout()) return true;
  }
  return false;
}

// Anchored at one point, the size delta is the size: the size it had under
// other anchors is kept.
void AnchorAtUpperLeft(RectTransform& child) {
  if (child.AnchorMin() == Vector2{0, 1} && child.AnchorMax() == Vector2{0, 1}) return;
  // Read before the anchors move, since the rect depends on them.
  const Rect rect = child.GetRect();
  child.SetAnchorMin({0, 1});
  child.SetAnchorMax({0, 1});
  child.SetSizeDelta({rect.width, rect.height});
}

}  // namespace

void LayoutGroup::SetPadding(const RectOffset& padding) {
  padding_ = padding;
  MarkDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor alignment) {
  childAlignment_ = alignment;
  MarkDirty();
}

void LayoutGroup::OnEnable() { MarkDirty(); }

void LayoutGroup::OnDisable() { MarkDirty(); }

void LayoutGroup::MarkDirty() {
  if (GetSceneObject() != nullptr) {
    LayoutRebuilder::MarkLayoutForRebuild(GetSceneObject()->GetRectTransform());
  }
}

RectTransform& LayoutGroup::OwnRect() const { return *GetSceneObject()->GetRectTransform(); }

// Horizontal measuring comes first in every rebuild, so the children are
// gathered here for both axes.
void LayoutGroup::CalculateLayoutInputHorizontal() { CollectChildren(); }

void LayoutGroup::CollectChildren() {
  children_.clear();
  for (Transform* child : GetTransform()->Children()) {
    auto* rect = dynamic_cast<RectTransform*>(child);
    if (rect == nullptr || !child->GetSceneObject()->ActiveInHierarchy()) continue;
    if (IgnoresLayout(*child->GetSceneObject())) continue;
    children_.push_back(rect);
  }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
  totalMin_[axis] = min;
  totalPreferred_[axis] = preferred;
  totalFlexible_[axis] = flexible;
}

// Reads the alignment as a cell of a three by three table, row by row from the top: index 5 gives
// 1 across and 0.5 down.
float LayoutGroup::AlignmentOnAxis(int axis) const {
  const int index = static_cast<int>(childAlignment_);
  return axis == 0 ? static_cast<float>(index % 3) * 0.5f : static_cast<float>(index / 3) * 0.5f;
}

// With a width of 200, padding of 10 left and 30 right, and 100 required, a centred block starts
// at 10 + 60 * 0.5 = 40. When the block is too large the remainder is negative, and a centred one
// spills over both sides.
float LayoutGroup::StartOffset(int axis, float requiredSpace) const {
  const float available =
      (axis == 0 ? OwnRect().GetRect().width : OwnRect().GetRect().height) -
      static_cast<float>(axis == 0 ? padding_.Horizontal() : padding_.Vertical());
  const float start = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
  return start + (available - requiredSpace) * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
  AnchorAtUpperLeft(child);
  Vector2 delta = child.SizeDelta();
  (axis == 0 ? delta.x : delta.y) = size;
  child.SetSizeDelta(delta);
  // The size must be set first, because placing reads the child's rect.
  PlaceChildAlongAxis(child, axis, position);
}

void LayoutGroup::PlaceChildAlongAxis(RectTransform& child, int axis, float position) {
  AnchorAtUpperLeft(child);
  Vector2 anchored = child.AnchoredPosition();
  const Rect rect = child.GetRect();
  if (axis == 0) {
    anchored.x = position + rect.width * child.Pivot().x;
  } else {
    // Down is negative from the top anchor, and the pivot counts from the bottom: position 10,
    // height 40 and pivot 0.5 give -10 - 20 = -30.
    anchored.y = -position - rect.height * (1 - child.Pivot().y);
  }
  child.SetAnchoredPosition(anchored);
}

}  // namespace engine
