/*
 * Checks the camera's conversions between world, viewport and screen points, and which layers and
 * cameras take part in drawing. Viewport points run from 0 to 1 across the camera's rectangle,
 * screen points are in pixels from the bottom left, and z carries the distance in front of the
 * camera in both. The fixture's 200 x 100 screen gives an aspect of 2, on which the expected
 * numbers rest.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/platform/Screen.h"

namespace rendertest {
namespace {

using engine::Vector3;

void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

class CameraTest : public RenderTest {
 protected:
  CameraTest() { engine::Screen::SetSize(200, 100); }
  ~CameraTest() override { engine::Screen::Reset(); }
};

TEST_F(CameraTest, OrthographicPointsMapLinearlyOntoTheScreen) {
  engine::Camera* camera = AddCamera(1, 2, 5);  // sees x -9..11, y -3..7
  ExpectNear(camera->WorldToViewportPoint({1, 2, 0}), {0.5f, 0.5f, 10});
  ExpectNear(camera->WorldToScreenPoint({11, 7, 0}), {200, 100, 10});
  ExpectNear(camera->WorldToScreenPoint({-9, -3, 5}), {0, 0, 15});
  // A quarter of the way across and up: -9 + 0.25 * 20 = -4 and -3 + 0.25 * 10 = -0.5. Depth 10
  // leads back to z = 0.
  ExpectNear(camera->ScreenToWorldPoint({50, 25, 10}), {-4, -0.5f, 0});
}

TEST_F(CameraTest, PerspectivePointsShrinkWithDistance) {
  engine::Camera* camera = AddCamera(0, 0, 5);
  camera->SetOrthographic(false);
  camera->SetFieldOfView(90);  // half height = distance
  // 10 in front: the view is 20 high and 40 wide.
  ExpectNear(camera->WorldToViewportPoint({10, 5, 0}), {0.75f, 0.75f, 10});
  // Twice as far, the same point is twice as close to the centre.
  ExpectNear(camera->WorldToViewportPoint({10, 5, 10}), {0.625f, 0.625f, 20});
  // 125 / 200 and 62.5 / 100 are both 0.625, a quarter of the way from centre to edge. At depth 20
  // the half width is 40 and the half height 20, which gives x = 10 and y = 5.
  ExpectNear(camera->ScreenToWorldPoint({125, 62.5f, 20}), {10, 5, 10});
}

TEST_F(CameraTest, TheViewportRectMovesScreenPointsAndIsKeptOnTheScreen) {
  engine::Camera* camera = AddCamera(0, 0, 5);
  camera->SetViewportRect({0.5f, 0, 0.5f, 1});  // the right half: 100 x 100 pixels
  EXPECT_EQ(camera->PixelRect(), (engine::Rect{100, 0, 100, 100}));
  EXPECT_FLOAT_EQ(camera->Aspect(), 1);
  ExpectNear(camera->WorldToScreenPoint({0, 0, 0}), {150, 50, 10});
  ExpectNear(camera->WorldToScreenPoint({5, 5, 0}), {200, 100, 10});
  // The rectangle is cut, not shifted: x from -0.5 to 0.5 keeps 0 to 0.5, and y from 0.8 to 1.8
  // keeps 0.8 to 1.
  camera->SetViewportRect({-0.5f, 0.8f, 1, 1});
  const engine::Rect kept = camera->ViewportRect();
  EXPECT_FLOAT_EQ(kept.x, 0);
  EXPECT_FLOAT_EQ(kept.y, 0.8f);
  EXPECT_FLOAT_EQ(kept.width, 0.5f);
  EXPECT_NEAR(kept.height, 0.2f, 1e-6f);
}

TEST_F(CameraTest, ARotatedCameraSeesAlongItsForwardAxis) {
  engine::Camera* camera = AddCamera(0, 0, 5);
  camera->GetTransform()->SetPosition({0, 0, 0});
  camera->GetTransform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));  // looks along +x
  const Vector3 viewport = camera->WorldToViewportPoint({7, 0, 0});
  ExpectNear(viewport, {0.5f, 0.5f, 7});
  ExpectNear(camera->ViewportToWorldPoint(viewport), {7, 0, 0});
}

TEST_F(CameraTest, OnlyTheMaskedLayersAreDrawnAndCamerasSortByDepth) {
  engine::Camera* first = AddCamera();
  engine::Camera* second = AddCamera();
  first->SetDepth(3);
  second->SetDepth(-1);
  first->SetCullingMask(1 << 5);
  EXPECT_TRUE(first->DrawsLayer(5));
  EXPECT_FALSE(first->DrawsLayer(0));
  // A mask has bits 0 to 31, so layer 32 must be answered without shifting by 32, which C++ leaves
  // undefined for a 32-bit value.
  EXPECT_FALSE(first->DrawsLayer(32));
  EXPECT_EQ(engine::Camera::AllCameras(), (std::vector<engine::Camera*>{second, first}));
  EXPECT_TRUE(engine::Camera::AnyCamera());
  // Disabling the component and deactivating its object both take a camera out of the count.
  first->SetEnabled(false);
  second->GetSceneObject()->SetActive(false);
  EXPECT_FALSE(engine::Camera::AnyCamera());
}

}  // namespace
}  // namespace rendertest
