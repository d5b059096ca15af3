/*
 * Computes rectangles and positions from anchors, pivot, anchored position and size delta. GetRect
 * needs the parent's rectangle, so a request climbs through ParentRect to the layout root, whose
 * size is driven or the screen's. The result is cached against the tree version and the screen's
 * change count, so changes must go through Store or they may leave a stale rectangle.
 */
#include "engine/scene/RectTransform.h"

#include "engine/platform/Screen.h"

namespace engine {

Vector2 RectTransform::OffsetMin() const { return anchoredPosition_ - Scale(sizeDelta_, pivot_); }

void RectTransform::SetOffsetMin(Vector2 offset) {
  // Keeps the upper-right corner in place. With pivot 0.5, position 0 and size delta 100 the
  // offset is -50; setting -30 gives change 20, size delta 80 and position 10, so OffsetMax stays
  // 50.
  Vector2 change = offset - OffsetMin();
  SetSizeDelta(sizeDelta_ - change);
  SetAnchoredPosition(anchoredPosition_ + Scale(change, Vector2{1 - pivot_.x, 1 - pivot_.y}));
}

Vector2 RectTransform::OffsetMax() const {
  return anchoredPosition_ + Scale(sizeDelta_, Vector2{1 - pivot_.x, 1 - pivot_.y});
}

void RectTransform::SetOffsetMax(Vector2 offset) {
  // The mirror case: from the same start, moving the maximum from 50 to 70 gives size delta 120
  // and position 10, and OffsetMin stays -50.
  Vector2 change = offset - OffsetMax();
  SetSizeDelta(sizeDelta_ + change);
  SetAnchoredPosition(anchoredPosition_ + Scale(change, pivot_));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Rect parent = ParentRect();
  Vector2 delta = sizeDelta_;
  if (axis == Axis::Horizontal) {
    // Anchors 0.25 and 0.75 in a parent 800 wide span 400, so a size of 500 needs a delta of 100.
    delta.x = size - parent.width * (anchorMax_.x - anchorMin_.x);
  } else {
    delta.y = size - parent.height * (anchorMax_.y - anchorMin_.y);
  }
  SetSizeDelta(delta);
}

Rect RectTransform::GetRect() const {
  const std::uint64_t version = TreeVersion();
  const std::uint64_t screenSize = Screen::SizeChanges();
  if (rect_.version != version || rect_.screenSize != screenSize) {
    const Vector2 size = Size();
    rect_ = {version, screenSize, {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y}};
  }
  return rect_.rect;
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  Rect r = GetRect();
  return {TransformPoint({r.x, r.y, 0}), TransformPoint({r.x, r.y + r.height, 0}),
          TransformPoint({r.x + r.width, r.y + r.height, 0}),
          TransformPoint({r.x + r.width, r.y, 0})};
}

Vector3 RectTransform::LocalPosition() const {
  Vector2 position = AnchorReference() + anchoredPosition_;
  return {position.x, position.y, localZ_};
}

void RectTransform::SetLocalPosition(Vector3 position) {
  // Inverse of LocalPosition; z has no part in the layout and is stored apart.
  SetAnchoredPosition(Vector2{position.x, position.y} - AnchorReference());
  Store(localZ_, position.z);
}

bool RectTransform::IsLayoutRoot() const {
  return Parent() == nullptr || Parent()->AsRectTransform() == nullptr;
}

Vector2 RectTransform::Size() const {
  if (IsLayoutRoot()) {
    if (drivenRootSize_) return *drivenRootSize_;
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
  }
  Rect parent = ParentRect();
  return Vector2{parent.width * (anchorMax_.x - anchorMin_.x),
                 parent.height * (anchorMax_.y - anchorMin_.y)} +
         sizeDelta_;
}

Rect RectTransform::ParentRect() const {
  const RectTransform* parent = Parent() ? Parent()->AsRectTransform() : nullptr;
  return parent ? parent->GetRect() : Rect{};
}

// Where the anchored position is measured from, in the parent's space: the
// point between the anchors that the pivot divides in the same ratio.
Vector2 RectTransform::AnchorReference() const {
  // A layout root has no parent rectangle, so its local position equals its anchored position.
  if (IsLayoutRoot()) return {};
  Rect parent = ParentRect();
  // With anchors 0.25 and 0.75, pivot 0 gives 0.25 and pivot 0.5 gives 0.5; in a parent starting
  // at -400 and 800 wide these lie at -200 and 0.
  Vector2 anchor{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
                 anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
  return {parent.x + parent.width * anchor.x, parent.y + parent.height * anchor.y};
}

}  // namespace engine
