/*
 * Checks which points belong to each named part of the screen. Tables of area, point and expected
 * answer are run through one containment function, mostly on a screen of 1080 by 1920. The
 * comparisons with the middle lines are strict, so a point on a line is in neither half, and a
 * corner area needs both of its halves to hold.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vesk/input/ScreenArea.h"

namespace touchtest {
namespace {

using vesk::ScreenArea;
using vesk::ScreenAreaContains;

struct Case {
  ScreenArea area;
  // In pixels, with y growing upwards: the top half is where y is above the middle.
  engine::Vector2 point;
  bool inside;
};

std::string Describe(const Case& c) {
  return "area " + std::to_string(static_cast<int>(c.area)) + " at (" + std::to_string(c.point.x) +
         ", " + std::to_string(c.point.y) + ")";
}

TEST(ScreenArea, HalvesSplitAtTheMiddleAndTheMiddleBelongsToNeither) {
  // A 1080 x 1920 screen: the half lines are x = 540 and y = 960.
  const std::vector<Case> cases = {
      {ScreenArea::FullScreen, {540, 960}, true},
      {ScreenArea::FullScreen, {-5, 5000}, true},
      {ScreenArea::Left, {539, 100}, true},
      {ScreenArea::Left, {540, 100}, false},
      {ScreenArea::Left, {541, 100}, false},
      {ScreenArea::Right, {539, 100}, false},
      {ScreenArea::Right, {540, 100}, false},
      {ScreenArea::Right, {541, 100}, true},
      {ScreenArea::Top, {10, 961}, true},
      {ScreenArea::Top, {10, 960}, false},
      {ScreenArea::Bottom, {10, 959}, true},
      {ScreenArea::Bottom, {10, 960}, false},
      {ScreenArea::TopLeft, {100, 1500}, true},
      {ScreenArea::TopLeft, {100, 500}, false},
      {ScreenArea::TopLeft, {900, 1500}, false},
      {ScreenArea::TopLeft, {540, 1500}, false},
      {ScreenArea::TopRight, {900, 1500}, true},
      {ScreenArea::TopRight, {100, 1500}, false},
      {ScreenArea::TopRight, {900, 960}, false},
      {ScreenArea::BottomLeft, {100, 500}, true},
      {ScreenArea::BottomLeft, {0, 0}, true},
      {ScreenArea::BottomLeft, {100, 960}, false},
      {ScreenArea::BottomRight, {900, 500}, true},
      {ScreenArea::BottomRight, {540, 500}, false},
      {ScreenArea::BottomRight, {900, 1500}, false},
  };
  for (const Case& c : cases) {
    // Names the failing row, since every row shares the same assertion.
    SCOPED_TRACE(Describe(c));
    EXPECT_EQ(ScreenAreaContains(c.area, c.point, 1080, 1920), c.inside);
  }
}

TEST(ScreenArea, OnlyBottomLeftRefusesNegativeCoordinates) {
  // Left and Bottom each accept -1 on their own axis, so the lower bound of 0 belongs to
  // BottomLeft itself and is not inherited from its halves.
  const std::vector<Case> cases = {
      {ScreenArea::BottomLeft, {-1, 100}, false}, {ScreenArea::BottomLeft, {100, -1}, false},
      {ScreenArea::Left, {-1, 100}, true},        {ScreenArea::Bottom, {100, -1}, true},
      {ScreenArea::TopLeft, {-1, 1500}, true},    {ScreenArea::BottomRight, {900, -1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c));
    EXPECT_EQ(ScreenAreaContains(c.area, c.point, 1080, 1920), c.inside);
  }
}

TEST(ScreenArea, AnOddWidthHasItsMiddleBetweenPixels) {
  // 1081 / 2 is 540.5, so pixel 540 is on the left, not on the line.
  EXPECT_TRUE(ScreenAreaContains(ScreenArea::Left, {540, 10}, 1081, 1920));
  // An integer division would put the line at 540 and leave this pixel in neither half. With
  // 540.5, pixels 540 and 541 fall on opposite sides.
  EXPECT_FALSE(ScreenAreaContains(ScreenArea::Right, {540, 10}, 1081, 1920));
  EXPECT_TRUE(ScreenAreaContains(ScreenArea::Right, {541, 10}, 1081, 1920));
}

TEST(ScreenArea, AValueOutsideTheEnumerationHoldsNoPoint) {
  // The table above uses nine areas; -1 and 9 probe just outside a numbering from 0 to 8, and 100
  // lies far beyond it.
  for (int value : {-1, 9, 100}) {
    SCOPED_TRACE(value);
    // FullScreen holds this middle point, so an unknown value must not fall back to the full
    // screen. The second point lies in the left, bottom and bottom-left areas, which rules those
    // out as well.
    EXPECT_FALSE(ScreenAreaContains(static_cast<ScreenArea>(value), {540, 960}, 1080, 1920));
    EXPECT_FALSE(ScreenAreaContains(static_cast<ScreenArea>(value), {10, 10}, 1080, 1920));
  }
}

}  // namespace
}  // namespace touchtest
