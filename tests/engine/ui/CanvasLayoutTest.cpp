/*
 * Checks the arithmetic of canvas layout: the scale factor for a screen size and match mode, and
 * the world corners of rectangles on an overlay canvas. The scaler cases need no canvas, as the
 * screen size is passed in. The other tests use the fixture's 200 x 100 screen and force a canvas
 * update before reading, so they need no frame.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/CanvasScaler.h"

namespace uitest {
namespace {

using engine::CanvasScaler;

struct ScaleCase {
  CanvasScaler::ScreenMatchMode mode;
  float match;
  float width, height;
  float expected;
};

TEST(CanvasScalerTest, FitsTheReferenceResolutionByTheMatchMode) {
  using Mode = CanvasScaler::ScreenMatchMode;
  // The reference is 800 x 600. For 3200 x 150 the ratios are 4 and 0.25, whose base-2 logarithms
  // 2 and -2 average to 0, so the factor is 1; a plain average would give 2.125. For 1600 x 300
  // the ratios are 2 and 0.5: Expand takes the smaller, Shrink the larger.
  const ScaleCase cases[] = {
      {Mode::MatchWidthOrHeight, 0, 1600, 600, 2},     // width ratio
      {Mode::MatchWidthOrHeight, 1, 1600, 600, 1},     // height ratio
      {Mode::MatchWidthOrHeight, 0.5f, 3200, 150, 1},  // halfway between 4 and 0.25 in log space
      {Mode::Expand, 0, 1600, 300, 0.5f},
      {Mode::Shrink, 0, 1600, 300, 2},
      {Mode::MatchWidthOrHeight, 0, 0, 600, 1},  // degenerate screen
  };
  for (const ScaleCase& c : cases) {
    CanvasScaler scaler;
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({800, 600});
    scaler.SetScreenMatchMode(c.mode);
    scaler.SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(scaler.ScaleFactorFor(c.width, c.height), c.expected, 1e-4f)
        << c.width << "x" << c.height << " match " << c.match;
  }
}

TEST_F(UiTest, AnOverlayCanvasCoversTheScreenInPixels) {
  SceneObject* panel = SceneObject::Create("Panel", engine::TransformKind::Rect);
  panel->GetTransform()->SetParent(canvasObject->GetTransform(), false);
  RectTransform* rect = panel->GetRectTransform();
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  rect->SetSizeDelta({-20, -10});  // stretched, 10 and 5 in from each side
  engine::Canvas::ForceUpdateCanvases();
  const auto corners = rect->GetWorldCorners();
  // Corner 0 is the lower left and corner 2 the upper right. The size delta is split evenly
  // between both sides, so x runs from 10 to 200 - 10 = 190.
  EXPECT_NEAR(corners[0].x, 10, 1e-4f);
  EXPECT_NEAR(corners[0].y, 5, 1e-4f);
  EXPECT_NEAR(corners[2].x, 190, 1e-4f);
  EXPECT_NEAR(corners[2].y, 95, 1e-4f);
}

TEST_F(UiTest, TheScalerShrinksTheCanvasUnitsAndKeepsTheScreenCovered) {
  auto* scaler = canvasObject->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({400, 200});  // the 200 x 100 screen is half of it
  SceneObject* corner = Child(canvasObject, "Corner", {0, 0}, {100, 50});
  // Anchored at the canvas' lower-left corner.
  engine::Canvas::ForceUpdateCanvases();
  // Both ratios, 200 / 400 and 100 / 200, are 0.5, so the result does not depend on the match
  // mode.
  EXPECT_NEAR(canvas->ScaleFactor(), 0.5f, 1e-5f);
  const engine::Rect canvasRect = canvasObject->GetRectTransform()->GetRect();
  EXPECT_NEAR(canvasRect.width, 400, 1e-3f);
  EXPECT_NEAR(canvasRect.height, 200, 1e-3f);
  const auto corners = corner->GetRectTransform()->GetWorldCorners();
  EXPECT_NEAR(corners[0].x, 0, 1e-3f);
  // World corners are in screen pixels: 100 canvas units * 0.5 = 50.
  EXPECT_NEAR(corners[2].x, 50, 1e-3f);
  EXPECT_NEAR(corners[2].y, 25, 1e-3f);
}

}  // namespace
}  // namespace uitest
