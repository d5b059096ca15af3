#pragma once

#include <array>
#include <optional>

#include "engine/core/Math.h"

namespace engine {

class Canvas;
class RectTransform;
class Transform;

// Where UI rectangles land on the screen, for hit tests and clipping.
class UiGeometry {
 public:
  // The rect's corners in screen pixels (lower-left, upper-left, upper-right,
  // lower-right) as its canvas shows them.
  static std::array<Vector2, 4> ScreenCorners(const RectTransform& rect, const Canvas& canvas);
  // Whether the point lies inside the quad (on an edge counts), either winding.
  static bool QuadContains(const std::array<Vector2, 4>& quad, Vector2 point);
  static Rect BoundingRect(const std::array<Vector2, 4>& quad);
  // The screen rectangle the masks on `transform` and above leave, or
  // nothing when no mask clips it.
  static std::optional<Rect> MaskClip(const Transform& transform, const Canvas& canvas);
  static Rect Intersect(const Rect& a, const Rect& b);
  static bool RectContains(const Rect& rect, Vector2 point);
};

}  // namespace engine
