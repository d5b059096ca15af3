#pragma once

#include <array>
#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Transform.h"

namespace engine {

// A transform laid out in its parent's rectangle: anchors (fractions of the
// parent rectangle), a pivot (fraction of its own), the pivot's offset from
// the anchors and the size beyond the anchors' span. A rect transform whose
// parent is not a rect transform is a layout root and takes the screen size
// from engine::Screen.
class RectTransform final : public Transform {
 public:
  enum class Axis { Horizontal, Vertical };

  RectTransform() = default;
  RectTransform(const RectTransform& other) = default;

  Vector2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 anchor) { Store(anchorMin_, anchor); }
  Vector2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 anchor) { Store(anchorMax_, anchor); }
  Vector2 Pivot() const { return pivot_; }
  void SetPivot(Vector2 pivot) { Store(pivot_, pivot); }
  Vector2 AnchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 position) { Store(anchoredPosition_, position); }
  Vector2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 size) { Store(sizeDelta_, size); }
  // The lower-left and upper-right corners relative to the anchors.
  Vector2 OffsetMin() const;
  void SetOffsetMin(Vector2 offset);
  Vector2 OffsetMax() const;
  void SetOffsetMax(Vector2 offset);
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // A layout root is as large as the screen unless something (a canvas)
  // drives its size; releasing goes back to the screen's.
  void DriveRootSize(Vector2 size) { Store(drivenRootSize_, std::optional<Vector2>(size)); }
  void ReleaseRootSize() { Store(drivenRootSize_, std::optional<Vector2>()); }

  // The rectangle in this transform's own space: its origin is the pivot.
  // Kept until something in the tree or the screen size changes.
  Rect GetRect() const;
  // Lower-left, upper-left, upper-right, lower-right, in world space.
  std::array<Vector3, 4> GetWorldCorners() const;

  RectTransform* AsRectTransform() override { return this; }
  const RectTransform* AsRectTransform() const override { return this; }

  // Local position follows the anchored position; z is kept as set.
  Vector3 LocalPosition() const override;
  void SetLocalPosition(Vector3 position) override;

 private:
  bool IsLayoutRoot() const;
  Vector2 Size() const;
  Rect ParentRect() const;
  Vector2 AnchorReference() const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100, 100};
  float localZ_ = 0;
  std::optional<Vector2> drivenRootSize_;
  struct RectCache {
    std::uint64_t version = 0;
    std::uint64_t screenSize = 0;
    Rect rect;
  };
  mutable RectCache rect_;
};

}  // namespace engine
