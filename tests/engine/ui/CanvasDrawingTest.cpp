/*
 * Draws canvases into a 200-pixel-wide screen and checks single pixels for draw order, group
 * alpha, mask clipping and texture parts. Each test builds its objects, lets DrawFrame step the
 * player once, and reads the target. Pixels are picked right at the edges, so an error of one
 * pixel shows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "UiTestSupport.h"
#include "engine/assets/Color32.h"
#include "engine/assets/Texture2D.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/ScreenRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"

namespace uitest {
namespace {

using engine::Color32;

Color32 Rgba(int r, int g, int b) {
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
          255};
}

class CanvasDrawingTest : public UiTest {
 protected:
  const engine::RenderTarget& DrawFrame() {
    player.Step(0.1);
    return screen.Screen();
  }

  // As a member of the derived fixture it is built after the player it draws from and destroyed
  // before it.
  engine::ScreenRenderer screen{player};
};

TEST_F(CanvasDrawingTest, ImagesDrawInHierarchyOrderOverTheFrame) {
  Child(canvasObject, "Red", {10, 10}, {60, 60})
      ->AddComponent<engine::Image>()
      ->SetColor({1, 0, 0, 1});
  Child(canvasObject, "Blue", {40, 40}, {90, 90})
      ->AddComponent<engine::Image>()
      ->SetColor({0, 0, 1, 1});
  const engine::RenderTarget& image = DrawFrame();
  ASSERT_EQ(image.Width(), 200);
  EXPECT_EQ(image.GetPixel(10, 10), Rgba(255, 0, 0));
  // Rectangles include their lower edge and exclude their upper one: red from 10 to 60 covers
  // pixels 10 to 59, and x = 39 is the last column before blue begins.
  EXPECT_EQ(image.GetPixel(39, 59), Rgba(255, 0, 0));
  EXPECT_EQ(image.GetPixel(45, 45), Rgba(0, 0, 255));  // drawn later, on top
  EXPECT_EQ(image.GetPixel(9, 10), Rgba(0, 0, 0));
  EXPECT_EQ(image.GetPixel(90, 90), Rgba(0, 0, 0));
}

TEST_F(CanvasDrawingTest, GroupsFadeAndMasksClip) {
  SceneObject* faded = Child(canvasObject, "Faded", {0, 0}, {50, 50});
  faded->AddComponent<engine::Image>();
  faded->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
  SceneObject* mask = Child(canvasObject, "Mask", {100, 0}, {150, 50});
  mask->AddComponent<engine::RectMask2D>();
  // Placed relative to the mask, the image would reach from x = 100 to 200, but the mask ends at
  // 150, so 149 is the last green column.
  Child(mask, "Overflow", {0, 0}, {100, 50})->AddComponent<engine::Image>()->SetColor({0, 1, 0, 1});
  const engine::RenderTarget& image = DrawFrame();
  const Color32 half = image.GetPixel(25, 25);
  // White at half alpha over black gives 255 * 0.5 = 127.5, hence the tolerance of 1.
  EXPECT_NEAR(half.r, 128, 1);
  EXPECT_EQ(image.GetPixel(149, 25), Rgba(0, 255, 0));
  EXPECT_EQ(image.GetPixel(150, 25), Rgba(0, 0, 0));  // past the mask
}

TEST_F(CanvasDrawingTest, ARawImageShowsItsTexturePart) {
  // Left half red, right half blue, 2 x 1 texels.
  auto texture = std::make_unique<engine::Texture2D>(
      "t", 2, 1, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255});
  // Smooth filtering would mix some red into the pixels near the left edge, such as x = 5 below.
  texture->SetFilterMode(engine::FilterMode::Point);
  auto* raw = Child(canvasObject, "Raw", {0, 0}, {100, 100})->AddComponent<engine::RawImage>();
  raw->SetTexture(texture.get());
  raw->SetUvRect({0.5f, 0, 0.5f, 1});  // the blue texel only
  const engine::RenderTarget& image = DrawFrame();
  EXPECT_EQ(image.GetPixel(5, 50), Rgba(0, 0, 255));
  EXPECT_EQ(image.GetPixel(95, 50), Rgba(0, 0, 255));
}

}  // namespace
}  // namespace uitest
