/*
 * Compares the point with the two half lines and combines the results for the area asked about.
 */
#include "vesk/input/ScreenArea.h"

namespace vesk {

bool ScreenAreaContains(ScreenArea area, engine::Vector2 point, float width, float height) {
  const float halfWidth = width / 2;
  const float halfHeight = height / 2;
  // Strict comparisons: at width 800, x = 400 is neither left nor right.
  const bool left = point.x < halfWidth;
  const bool right = point.x > halfWidth;
  const bool top = point.y > halfHeight;
  const bool bottom = point.y < halfHeight;
  switch (area) {
    case ScreenArea::FullScreen:
      return true;
    case ScreenArea::Left:
      return left;
    case ScreenArea::Right:
      return right;
    case ScreenArea::Top:
      return top;
    case ScreenArea::Bottom:
      return bottom;
    case ScreenArea::TopLeft:
      return left && top;
    case ScreenArea::TopRight:
      return right && top;
    case ScreenArea::BottomLeft:
      // This corner also refuses negative coordinates: (-5, 10) is in Left and Bottom but not
      // here.
      return point.x >= 0 && point.y >= 0 && left && bottom;
    case ScreenArea::BottomRight:
      return right && bottom;
  }
  return false;
}

}  // namespace vesk
