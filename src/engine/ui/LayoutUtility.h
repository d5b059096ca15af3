#pragma once

namespace engine {

class RectTransform;

// The sizes the layout elements on a rect transform's object give, per axis
// (0 horizontal, 1 vertical): for each size, the value of the element with
// the highest priority that has one, the largest among equals. The
// preferred size is at least the minimum.
class LayoutUtility {
 public:
  static float GetMinSize(const RectTransform& rect, int axis);
  static float GetPreferredSize(const RectTransform& rect, int axis);
  static float GetFlexibleSize(const RectTransform& rect, int axis);
};

}  // namespace engine
