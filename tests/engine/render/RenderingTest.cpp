/*
 * Draws small scenes into an image in memory and checks single pixels against colours worked out
 * by hand. Quad builds a mesh, a material and a renderer for one rectangle; Render then draws the
 * cameras into a new image, so a test can change a renderer or a camera and render again. The
 * sprite tests use the same camera, while the screen tests step the player's manual clock and let
 * ScreenRenderer draw. Sorting layers and the screen size outlive a test, so fixture destructors
 * reset them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RenderTestSupport.h"
#include "engine/assets/Sprite.h"
#include "engine/platform/Screen.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ScreenRenderer.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"

namespace rendertest {
namespace {

using engine::Material;
using engine::MeshRenderer;

// The camera sees x and y from −5 to 5; on a 100 x 100 image one world unit
// is ten pixels and world (0, 0) is pixel (50, 50).
class RenderingTest : public RenderTest {
 protected:
  RenderingTest() { camera = AddCamera(0, 0, 5); }
  ~RenderingTest() override { engine::SortingLayer::Reset(); }

  // A rectangle from (x0, y0) to (x1, y1) at depth z, tinted.
  MeshRenderer* Quad(float x0, float y0, float x1, float y1, Color color, int order = 0,
                     float z = 0, const char* shader = "Sprites/Default") {
    engine::SceneObject* object = engine::SceneObject::Create("Quad");
    auto mesh = std::make_shared<engine::Mesh>();
    // Corners go lower left, lower right, upper left, upper right, and the texture coordinates
    // follow the same order, so an image shows upright. The object stays at its default position,
    // which lets the vertices serve as world coordinates.
    mesh->SetVertices({{x0, y0, z}, {x1, y0, z}, {x0, y1, z}, {x1, y1, z}});
    mesh->SetUv({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    // Both triangles run clockwise as seen from the camera, which looks along +z; reversing one
    // would turn its face away.
    mesh->SetTriangles({0, 2, 3, 0, 3, 1});
    object->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    auto* renderer = object->AddComponent<MeshRenderer>();
    auto material = std::make_shared<Material>(shader);
    material->SetColor(color);
    renderer->SetSharedMaterial(material);
    renderer->SetSortingOrder(order);
    return renderer;
  }

  engine::Camera* camera;
};

TEST_F(RenderingTest, TheBackgroundFillsTheViewAndAQuadItsPixels) {
  // Channels round to the nearest of 255 steps: 0.19 gives 48.45 and so 48, 0.3 gives 76.5 and so
  // 77, 0.47 gives 119.85 and so 120.
  camera->SetBackgroundColor({0.19f, 0.3f, 0.47f, 1});
  Quad(-1, -2, 3, 1, {1, 0, 0, 1});
  const engine::RenderTarget image = Render(100, 100);
  EXPECT_EQ(image.GetPixel(0, 0), Rgba(48, 77, 120));
  // Pixels 40..79 by 30..59.
  EXPECT_EQ(image.GetPixel(40, 30), Rgba(255, 0, 0));
  EXPECT_EQ(image.GetPixel(79, 59), Rgba(255, 0, 0));
  EXPECT_EQ(image.GetPixel(39, 30), Rgba(48, 77, 120));
  EXPECT_EQ(image.GetPixel(80, 59), Rgba(48, 77, 120));
  EXPECT_EQ(image.GetPixel(40, 60), Rgba(48, 77, 120));
  EXPECT_EQ(image.GetPixel(40, 29), Rgba(48, 77, 120));
}

TEST_F(RenderingTest, HigherSortingOrdersDrawOnTop) {
  // Pixel (55, 55) starts at world (0.5, 0.5), inside both quads, so its colour tells which was
  // drawn last.
  MeshRenderer* red = Quad(-2, -2, 2, 2, {1, 0, 0, 1}, 1);
  MeshRenderer* blue = Quad(0, 0, 4, 4, {0, 0, 1, 1}, 0);
  EXPECT_EQ(Render(100, 100).GetPixel(55, 55), Rgba(255, 0, 0));
  blue->SetSortingOrder(2);
  EXPECT_EQ(Render(100, 100).GetPixel(55, 55), Rgba(0, 0, 255));
  // Equal orders: the one enabled later draws later.
  red->SetSortingOrder(2);
  EXPECT_EQ(Render(100, 100).GetPixel(55, 55), Rgba(0, 0, 255));
  // Switching it off and on makes red the more recently enabled of the two, so it is now drawn
  // last.
  red->SetEnabled(false);
  red->SetEnabled(true);
  EXPECT_EQ(Render(100, 100).GetPixel(55, 55), Rgba(255, 0, 0));
}

TEST_F(RenderingTest, SortingLayersComeBeforeTheOrderInALayer) {
  engine::SortingLayer::Add("Ground");
  engine::SortingLayer::Add("Front");
  // Order -5 in Front still beats order 10 in Ground, because the layer added later ranks higher
  // and layers are compared first.
  MeshRenderer* front = Quad(-2, -2, 2, 2, {1, 0, 0, 1}, -5);
  front->SetSortingLayerName("Front");
  MeshRenderer* ground = Quad(0, 0, 4, 4, {0, 1, 0, 1}, 10);
  ground->SetSortingLayerName("Ground");
  EXPECT_EQ(Render(100, 100).GetPixel(55, 55), Rgba(255, 0, 0));
  EXPECT_EQ(front->SortingLayerName(), "Front");
  EXPECT_THROW(front->SetSortingLayerName("Sky"), std::invalid_argument);
}

TEST_F(RenderingTest, BlendedThingsDrawFromFarToNear) {
  // The near one is made first; drawn far first, it still ends on top.
  Quad(-2, -2, 2, 2, {1, 0, 0, 0.5f}, 0, -1);
  Quad(-2, -2, 2, 2, {0, 0, 1, 0.5f}, 0, 3);
  // Half of blue on black is 128; half of red over it gives 128 red and leaves 64 blue. In the
  // wrong order the result would be (64, 0, 128).
  const Color32 pixel = Render(100, 100).GetPixel(50, 50);
  // Blue over black, then red over that.
  EXPECT_EQ(pixel, Rgba(128, 0, 64));
}

TEST_F(RenderingTest, OpaqueThingsDrawBeforeBlendedOnesAndHideWhatIsBehind) {
  // Order 5 would put blue on top if orders decided alone. The opaque quad still goes first, and
  // its depth at z 0 rejects the blue one at z 1, so no blue mixes in.
  Quad(-2, -2, 2, 2, {0, 0, 1, 0.5f}, 5, 1);              // blended, behind the opaque one
  Quad(-2, -2, 2, 2, {0, 1, 0, 1}, 0, 0, "Unlit/Color");  // opaque, in front
  EXPECT_EQ(Render(100, 100).GetPixel(50, 50), Rgba(0, 255, 0));
}

TEST_F(RenderingTest, TheCullingMaskLeavesOtherLayersOut) {
  MeshRenderer* quad = Quad(-2, -2, 2, 2, {1, 0, 0, 1});
  quad->GetSceneObject()->SetLayer(9);
  camera->SetCullingMask(~(1 << 9));
  EXPECT_EQ(Render(100, 100).GetPixel(50, 50), Rgba(0, 0, 0));
  camera->SetCullingMask(1 << 9);
  EXPECT_EQ(Render(100, 100).GetPixel(50, 50), Rgba(255, 0, 0));
}

TEST_F(RenderingTest, InactiveDisabledOrMeshlessRenderersDrawNothing) {
  MeshRenderer* quad = Quad(-2, -2, 2, 2, {1, 0, 0, 1});
  quad->SetEnabled(false);
  EXPECT_EQ(Render(100, 100).GetPixel(50, 50), Rgba(0, 0, 0));
  quad->SetEnabled(true);
  quad->GetSceneObject()->SetActive(false);
  EXPECT_EQ(Render(100, 100).GetPixel(50, 50), Rgba(0, 0, 0));
  quad->GetSceneObject()->SetActive(true);
  EXPECT_EQ(Render(100, 100).GetPixel(50, 50), Rgba(255, 0, 0));
  // The filter stays on the object and only its mesh is destroyed, so rendering has to notice a
  // mesh that is gone.
  engine::Object::DestroyImmediate(quad->GetComponent<engine::MeshFilter>()->SharedMesh().get());
  EXPECT_EQ(Render(100, 100).GetPixel(50, 50), Rgba(0, 0, 0));
}

TEST_F(RenderingTest, CamerasDrawByDepthEachInItsViewport) {
  camera->SetBackgroundColor({1, 0, 0, 1});
  engine::Camera* overlay = AddCamera(0, 0, 5);
  overlay->SetDepth(1);
  // The rectangle is in fractions of the image: x 0.5 with width 0.5 is pixels 50 to 99, so the
  // border lies between 49 and 50.
  overlay->SetViewportRect({0.5f, 0, 0.5f, 1});
  overlay->SetBackgroundColor({0, 1, 0, 1});
  camera->SetDepth(0);
  const engine::RenderTarget image = Render(100, 100);
  EXPECT_EQ(image.GetPixel(49, 10), Rgba(255, 0, 0));
  EXPECT_EQ(image.GetPixel(50, 10), Rgba(0, 255, 0));
  // Drawn in the other order, the full-screen camera covers the other one.
  overlay->SetDepth(-1);
  EXPECT_EQ(Render(100, 100).GetPixel(50, 10), Rgba(255, 0, 0));
  // A camera that clears only depth keeps what was drawn before.
  overlay->SetDepth(1);
  overlay->SetClearFlags(engine::CameraClearFlags::Depth);
  // Pixel 80 lies in the overlay's half, but its green background is not painted, so the red below
  // stays.
  EXPECT_EQ(Render(100, 100).GetPixel(80, 10), Rgba(255, 0, 0));
}

TEST_F(RenderingTest, APerspectiveCameraShowsFartherThingsSmaller) {
  camera->SetOrthographic(false);
  camera->SetFieldOfView(90);              // at distance d the view is 2d high
  Quad(-1, -1, 1, 1, {1, 1, 1, 1}, 0, 0);  // 10 in front: 2 of 20 units, pixels 45..54
  const engine::RenderTarget near = Render(100, 100);
  EXPECT_EQ(near.GetPixel(45, 50), Rgba(255, 255, 255));
  EXPECT_EQ(near.GetPixel(54, 50), Rgba(255, 255, 255));
  EXPECT_EQ(near.GetPixel(44, 50), Rgba(0, 0, 0));
  EXPECT_EQ(near.GetPixel(55, 50), Rgba(0, 0, 0));
  // 20 in front: 2 of 40 units, from 47.5 to 52.5.
  camera->GetTransform()->SetPosition({0, 0, -20});
  const engine::RenderTarget far = Render(100, 100);
  // At 2.5 pixels per unit both edges fall on pixel centres, 47.5 and 52.5. The left one counts as
  // inside and the right one as outside, which leaves pixels 47 to 51.
  EXPECT_EQ(far.GetPixel(47, 50), Rgba(255, 255, 255));
  EXPECT_EQ(far.GetPixel(51, 50), Rgba(255, 255, 255));
  EXPECT_EQ(far.GetPixel(46, 50), Rgba(0, 0, 0));
  EXPECT_EQ(far.GetPixel(52, 50), Rgba(0, 0, 0));
  EXPECT_EQ(far.GetPixel(45, 50), Rgba(0, 0, 0));
}

TEST_F(RenderingTest, TexturesShowTheirPixelsAsOfTheLastApply) {
  auto texture = SolidTexture(2, 2, Rgba(0, 0, 255));
  // The quad fills the view, so each texel covers 50 x 50 pixels: pixel (75, 75) shows texel (1,
  // 1) and pixel (25, 75) texel (0, 1).
  MeshRenderer* quad = Quad(-5, -5, 5, 5, {1, 1, 1, 1});
  quad->SharedMaterial()->SetMainTexture(texture.get());
  texture->SetPixel(1, 1, {1, 1, 0, 1});
  EXPECT_EQ(Render(100, 100).GetPixel(75, 75), Rgba(0, 0, 255));
  texture->Apply();
  EXPECT_EQ(Render(100, 100).GetPixel(75, 75), Rgba(255, 255, 0));
  EXPECT_EQ(Render(100, 100).GetPixel(25, 75), Rgba(0, 0, 255));
  // Gone, the texture draws as plain white.
  texture.reset();
  EXPECT_EQ(Render(100, 100).GetPixel(25, 75), Rgba(255, 255, 255));
}

TEST_F(RenderingTest, TheEffectProgramGivesItsLookByType) {
  MeshRenderer* quad = Quad(-5, -5, 5, 5, {0.8f, 0.4f, 0.2f, 1}, 0, 0, "UI/Effect");
  Material& material = *quad->SharedMaterial();
  EXPECT_EQ(Render(10, 10).GetPixel(5, 5), Rgba(204, 102, 51));
  material.SetInt("_type", 3);
  const Color32 gray = Render(10, 10).GetPixel(5, 5);
  EXPECT_EQ(gray.r, gray.g);
  EXPECT_EQ(gray.g, gray.b);
  // The weights add up to 256, so the shift by 8 scales the sum back: 32487 >> 8 is 126.
  EXPECT_EQ(gray.r, (77 * 204 + 150 * 102 + 29 * 51) >> 8);
  material.SetInt("_type", 2);
  // Type 2 halves each channel and drops the fraction: 51 becomes 25, not 26.
  EXPECT_EQ(Render(10, 10).GetPixel(5, 5), Rgba(102, 51, 25));
}

class SpriteRenderingTest : public RenderingTest {
 protected:
  SpriteRenderingTest() {
    // Left half red, right half green, 20 x 10 texels: 2 x 1 units at 10
    // pixels per unit.
    std::vector<Color32> texels;
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 20; ++x) texels.push_back(x < 10 ? Rgba(255, 0, 0) : Rgba(0, 255, 0));
    }
    texture = MakeTexture(20, 10, texels);
    sprite = engine::Sprite::Create("card", texture.get(), {0, 0, 20, 10}, {0, 0}, 10);
    engine::SceneObject* object = engine::SceneObject::Create("Card");
    object->GetTransform()->SetPosition({1, 1, 0});
    renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(sprite.get());
  }

  // The fixture owns both; the sprite and the renderer are handed plain pointers, so a test can
  // destroy the texture under them.
  std::unique_ptr<engine::Texture2D> texture;
  std::unique_ptr<engine::Sprite> sprite;
  engine::SpriteRenderer* renderer;
};

TEST_F(SpriteRenderingTest, ASpriteCoversItsSizeFromThePivot) {
  const engine::RenderTarget image = Render(100, 100);
  // From (1, 1) to (3, 2): pixels 60..79 by 60..69.
  EXPECT_EQ(image.GetPixel(60, 60), Rgba(255, 0, 0));
  EXPECT_EQ(image.GetPixel(69, 69), Rgba(255, 0, 0));
  EXPECT_EQ(image.GetPixel(70, 65), Rgba(0, 255, 0));
  EXPECT_EQ(image.GetPixel(79, 69), Rgba(0, 255, 0));
  EXPECT_EQ(image.GetPixel(80, 65), Rgba(0, 0, 0));
  EXPECT_EQ(image.GetPixel(65, 70), Rgba(0, 0, 0));
  EXPECT_EQ(image.GetPixel(59, 65), Rgba(0, 0, 0));
}

TEST_F(SpriteRenderingTest, FlippingMirrorsThroughThePivotAndTheColourTints) {
  // The pivot is at world x 1, so the span 1 to 3 turns into -1 to 1 and the colours change at
  // pixel 50.
  renderer->SetFlipX(true);
  renderer->SetColor({0.5f, 1, 1, 1});
  const engine::RenderTarget image = Render(100, 100);
  // Now from (−1, 1) to (1, 2), green on the left.
  EXPECT_EQ(image.GetPixel(45, 65), Rgba(0, 255, 0));
  EXPECT_EQ(image.GetPixel(55, 65), Rgba(128, 0, 0));
  EXPECT_EQ(image.GetPixel(65, 65), Rgba(0, 0, 0));
}

TEST_F(SpriteRenderingTest, ASpriteWhoseTextureIsGoneDrawsNothing) {
  // Unlike a mesh with a lost texture, which is drawn white, a sprite is left out altogether.
  texture.reset();
  EXPECT_EQ(Render(100, 100).GetPixel(65, 65), Rgba(0, 0, 0));
}

class ScreenRendererTest : public RenderTest {
 protected:
  ScreenRendererTest() { engine::Screen::SetSize(64, 32); }
  ~ScreenRendererTest() override { engine::Screen::Reset(); }
};

TEST_F(ScreenRendererTest, WithoutACameraNothingIsDrawn) {
  engine::ScreenRenderer screen(player);
  int presented = 0;
  screen.SetPresenter([&](const engine::RenderTarget&) { ++presented; });
  for (int frame = 0; frame < 3; ++frame) player.Step(0.1);
  EXPECT_EQ(screen.FramesDrawn(), 0);
  // The image is not even given the screen's size while there is no camera to draw.
  EXPECT_EQ(screen.Screen().Width(), 0);
  EXPECT_EQ(presented, 0);
}

TEST_F(ScreenRendererTest, EveryFrameDrawsTheCamerasAtTheScreenSize) {
  engine::ScreenRenderer screen(player);
  int presented = 0;
  screen.SetPresenter([&](const engine::RenderTarget& image) {
    ++presented;
    // The presenter is handed the renderer's own image, not a copy.
    EXPECT_EQ(&image, &screen.Screen());
  });
  AddCamera()->SetBackgroundColor({0, 0, 1, 1});
  player.Step(0.1);
  player.Step(0.1);
  EXPECT_EQ(screen.FramesDrawn(), 2);
  EXPECT_EQ(presented, 2);
  EXPECT_EQ(screen.Screen().Height(), 32);
  EXPECT_EQ(screen.Screen().GetPixel(63, 31), Rgba(0, 0, 255));
  screen.SetEnabled(false);
  player.Step(0.1);
  EXPECT_EQ(screen.FramesDrawn(), 2);
  // The size changes while drawing is off, and the image takes it up with the next frame drawn.
  engine::Screen::SetSize(16, 8);
  screen.SetEnabled(true);
  player.Step(0.1);
  EXPECT_EQ(screen.Screen().Width(), 16);
}

}  // namespace
}  // namespace rendertest
