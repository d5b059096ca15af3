/*
 * Checks when OnGUI runs and when its drawing reaches the screen. Each player step calls OnGUI on
 * the behaviours, which add triangles to the static GuiPass; the screen renderer then draws a
 * frame if it is enabled and there is something to draw. Colour and depth are GuiPass state that a
 * behaviour may change, so they have to return to their defaults before the next OnGUI.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/render/GuiPass.h"
#include "engine/render/ScreenRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"

namespace {

using engine::GuiPass;

class Plain final : public engine::Behaviour {};

// Counts its OnGUI calls and, on request, adds a red 4 x 4 square in the top left corner, built
// from two triangles that share the diagonal from corner 0 to corner 2.
class GuiCounter final : public engine::Behaviour {
 public:
  int calls = 0;
  bool drawRect = false;

 protected:
  void OnGUI() override {
    ++calls;
    if (!drawRect) return;
    GuiPass::SetColor({1, 0, 0, 1});
    const engine::Color c = GuiPass::CurrentColor();
    GuiPass::AddTriangles(nullptr,
                          {{{0, 0}, {}, c}, {{4, 0}, {}, c}, {{4, 4}, {}, c}, {{0, 4}, {}, c}},
                          {0, 1, 2, 0, 2, 3});
  }
};

class GuiPassTest : public testing::Test {
 protected:
  GuiPassTest() {
    engine::Screen::SetSize(16, 8);
    GuiPass::Reset();
  }
  ~GuiPassTest() override {
    GuiPass::Reset();
    engine::Screen::Reset();
  }

  // Declared before the renderer, which is built on a reference to it and so has to be destroyed
  // first.
  engine::Player player;
  engine::ScreenRenderer screen{player};
};

TEST_F(GuiPassTest, WithoutGuiDrawingNoFrameIsDrawn) {
  engine::SceneObject::Create("Plain")->AddComponent<Plain>();
  auto* counter = engine::SceneObject::Create("Counter")->AddComponent<GuiCounter>();
  for (int i = 0; i < 3; ++i) player.Step(0.1);
  EXPECT_EQ(counter->calls, 3);
  EXPECT_EQ(screen.FramesDrawn(), 0);
  EXPECT_FALSE(GuiPass::HasDrawing());
}

TEST_F(GuiPassTest, OnGuiRunsInFramesThatAreNotDrawnAndDrawsOverBlack) {
  auto* counter = engine::SceneObject::Create("Counter")->AddComponent<GuiCounter>();
  counter->drawRect = true;
  // Turning the renderer off stops the frames but not the OnGUI calls.
  screen.SetEnabled(false);
  player.Step(0.1);
  player.Step(0.1);
  EXPECT_EQ(counter->calls, 2);
  EXPECT_EQ(screen.FramesDrawn(), 0);
  engine::Color32 presented;
  // Copies one pixel while the presenter runs, to compare what it is handed with the renderer's
  // own target.
  screen.SetPresenter([&presented](const engine::RenderTarget& frame) {
    presented = frame.GetPixel(0, 7);  // what a window shows
  });
  screen.SetEnabled(true);
  player.Step(0.1);
  ASSERT_EQ(screen.FramesDrawn(), 1);
  EXPECT_EQ(presented, (engine::Color32{255, 0, 0, 255}));
  EXPECT_EQ(screen.Screen().GetPixel(0, 7), (engine::Color32{255, 0, 0, 255}));  // top left
  EXPECT_EQ(screen.Screen().GetPixel(3, 4), (engine::Color32{255, 0, 0, 255}));
  // GUI y counts down from the top, pixel rows count up from the bottom. On a screen 8 high the
  // square covers columns 0 to 3 and rows 4 to 7, so this pixel lies just right of it and the next
  // just below.
  EXPECT_EQ(screen.Screen().GetPixel(4, 7), (engine::Color32{0, 0, 0, 255}));
  EXPECT_EQ(screen.Screen().GetPixel(0, 3), (engine::Color32{0, 0, 0, 255}));
}

TEST_F(GuiPassTest, EachOnGuiStartsAtDepthZeroAndWhite) {
  std::vector<int> depths;
  std::vector<engine::Color> colors;
  class Leaky final : public engine::Behaviour {
   public:
    std::function<void()> run;

   protected:
    void OnGUI() override { run(); }
  };
  for (int i = 0; i < 2; ++i) {
    engine::SceneObject::Create("Leaky")->AddComponent<Leaky>()->run = [&] {
      depths.push_back(GuiPass::Depth());
      colors.push_back(GuiPass::CurrentColor());
      // Left changed on purpose: the second object would see depth 7 and a clear colour if they
      // carried over.
      GuiPass::SetDepth(7);
      GuiPass::SetColor({0, 0, 0, 0});
    };
  }
  player.Step(0.1);
  EXPECT_EQ(depths, (std::vector<int>{0, 0}));
  EXPECT_EQ(colors, (std::vector<engine::Color>{{1, 1, 1, 1}, {1, 1, 1, 1}}));
}

}  // namespace
