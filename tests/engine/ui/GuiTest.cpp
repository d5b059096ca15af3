/*
 * Draws GUI from OnGUI callbacks and reads the result back, as screen pixels or as the answers of
 * buttons. A GuiDrawer runs a lambda supplied by the test, the player's step runs the frame, and
 * GuiPixel looks at what the ScreenRenderer produced. GUI points count from the top while pixels
 * and touches count from the bottom, so the fixture converts them. GuiPass and Input hold state
 * outside the fixture, hence the resets. The button tests record an answer per frame, because a
 * click shows up a frame after the lift.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "UiTestSupport.h"
#include "engine/assets/Color32.h"
#include "engine/assets/Texture2D.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/GuiPass.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/ScreenRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Image.h"

namespace uitest {
namespace {

using engine::Color32;
using engine::GUI;
using engine::Rect;

// Runs whatever the test gives it as its OnGUI.
class GuiDrawer final : public engine::Behaviour {
 public:
  std::function<void()> draw;

 protected:
  void OnGUI() override {
    if (draw) draw();
  }
};

class GuiTest : public UiTest {
 protected:
  GuiTest() { engine::GuiPass::Reset(); }
  // Runs after the members of a derived fixture are gone, but while screen still exists.
  ~GuiTest() override {
    engine::Input::Reset();
    engine::GuiPass::Reset();
  }

  GuiDrawer* AddDrawer(std::function<void()> draw) {
    auto* drawer = SceneObject::Create("Drawer")->AddComponent<GuiDrawer>();
    drawer->draw = std::move(draw);
    return drawer;
  }

  // The screen pixel holding GUI point (x, y), which counts from the top.
  Color32 GuiPixel(int x, int y) const { return screen.Screen().GetPixel(x, 99 - y); }

  // A GUI point as a screen point, which counts from the bottom.
  static Vector2 ScreenPoint(float x, float y) { return {x, 100 - y}; }

  static std::unique_ptr<engine::Texture2D> RedOverGreen() {
    // Rows bottom-up: green below, red above.
    auto texture = std::make_unique<engine::Texture2D>(
        "logo", 1, 2, std::vector<std::uint8_t>{0, 255, 0, 255, 255, 0, 0, 255});
    // Blending between the two texels would mix red and green near the middle rows.
    texture->SetFilterMode(engine::FilterMode::Point);
    return texture;
  }

  engine::ScreenRenderer screen{player};
};

// Allows one step of rounding: half of 255 is 127.5 and may come out either way.
void ExpectNear(Color32 actual, int r, int g, int b) {
  EXPECT_NEAR(actual.r, r, 1);
  EXPECT_NEAR(actual.g, g, 1);
  EXPECT_NEAR(actual.b, b, 1);
}

TEST_F(GuiTest, ATextureCoversItsRectangleWithTheColoursAlphaOverTheCanvas) {
  Child(canvasObject, "Back", {0, 0}, {200, 100})
      ->AddComponent<engine::Image>()
      ->SetColor({0, 0, 1, 1});
  auto logo = RedOverGreen();
  AddDrawer([&logo] {
    GUI::SetColor({1, 1, 1, 0.5f});
    // 20 high, so each texel covers 10 rows: y 10..19 from the upper one, 20..29 from the lower.
    GUI::DrawTexture({20, 10, 40, 20}, logo.get());
  });
  player.Step(0.1);
  ExpectNear(GuiPixel(20, 10), 128, 0, 127);  // the texture's top row, half over blue
  ExpectNear(GuiPixel(59, 19), 128, 0, 127);
  ExpectNear(GuiPixel(20, 20), 0, 128, 127);  // its bottom row
  ExpectNear(GuiPixel(59, 29), 0, 128, 127);
  // One pixel outside each of the four sides still shows the plain blue canvas.
  for (auto [x, y] : {std::pair{19, 15}, {60, 15}, {30, 9}, {30, 30}}) {
    EXPECT_EQ(GuiPixel(x, y), (Color32{0, 0, 255, 255})) << x << ", " << y;
  }
}

TEST_F(GuiTest, TheLowerDepthLiesOnTopWhateverTheCallOrder) {
  struct Case {
    int firstDepth, secondDepth;
    Color32 top;
  };
  const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255};
  engine::Texture2D white("white", 1, 1, std::vector<std::uint8_t>{255, 255, 255, 255});
  // At equal depths the drawer added later lies on top, which the 3 against 3 case pins down.
  for (const Case& c :
       {Case{0, 10, red}, Case{10, 0, green}, Case{3, 3, green}, Case{-2, -1, red}}) {
    GuiDrawer* first = AddDrawer([depth = c.firstDepth, &white] {
      GUI::SetDepth(depth);
      GUI::SetColor({1, 0, 0, 1});
      GUI::DrawTexture({0, 0, 50, 50}, &white);
    });
    GuiDrawer* second = AddDrawer([depth = c.secondDepth, &white] {
      GUI::SetDepth(depth);
      GUI::SetColor({0, 1, 0, 1});
      GUI::DrawTexture({25, 0, 50, 50}, &white);
    });
    player.Step(0.1);
    // x = 30 lies in both rectangles, x = 60 in the second one only.
    EXPECT_EQ(GuiPixel(30, 10), c.top) << c.firstDepth << " against " << c.secondDepth;
    EXPECT_EQ(GuiPixel(60, 10), green);
    // The next case adds its own pair, and these two would still be drawing.
    engine::Object::DestroyImmediate(first->GetSceneObject());
    engine::Object::DestroyImmediate(second->GetSceneObject());
  }
}

TEST_F(GuiTest, ATextureDestroyedBeforeDrawingIsLeftOut) {
  auto logo = RedOverGreen();
  AddDrawer([&logo] { GUI::DrawTexture({0, 0, 50, 50}, logo.get()); });
  // Destroys the texture in the same frame in which the other drawer asks for it. Nothing of it
  // may reach the screen, which stays black.
  AddDrawer([&logo] { engine::Object::DestroyImmediate(logo.get()); });
  player.Step(0.1);
  EXPECT_EQ(GuiPixel(10, 10), (Color32{0, 0, 0, 255}));
}

TEST_F(GuiTest, ALabelDrawsItsTextInsideItsRectangleOnly) {
  AddDrawer([] { GUI::Label({50, 20, 100, 40}, "Hello"); });
  player.Step(0.1);
  int lit = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (GuiPixel(x, y).r == 0) continue;
      const bool inside = x >= 50 && x < 150 && y >= 20 && y < 60;
      EXPECT_TRUE(inside) << x << ", " << y;
      ++lit;
    }
  }
  // Without this a label that drew nothing would pass.
  EXPECT_GT(lit, 20);
}

// Two overlapping buttons: "back" at depth 5 spans x 10..110, "front" at
// depth -5 spans x 60..160, both y 20..60.
class GuiButtonTest : public GuiTest {
 protected:
  GuiButtonTest() {
    AddDrawer([this] {
      GUI::SetDepth(-5);
      // One answer per OnGUI call, so an index in the list tells the step since it was last
      // cleared.
      front.push_back(GUI::Button({60, 20, 100, 40}, "Front"));
    });
    AddDrawer([this] {
      GUI::SetDepth(5);
      back.push_back(GUI::Button({10, 20, 100, 40}, "Back"));
    });
  }

  engine::InputSystem input{player};
  std::vector<bool> front, back;
};

TEST_F(GuiButtonTest, AClickIsReadBackOnceInTheFrameAfterTheTouchLifts) {
  struct Case {
    // In GUI points; ScreenPoint turns (80, 40) into the touch position (80, 60).
    Vector2 down, up;
    bool frontClicked, backClicked;
  };
  const Case cases[] = {
      {{80, 40}, {85, 45}, true, false},    // where both lie: the front one
      {{30, 40}, {30, 40}, false, true},    // the back one alone
      {{30, 40}, {80, 40}, false, true},    // moved onto the front one: pressed on back only
      {{80, 40}, {180, 40}, false, false},  // lifted outside
      {{180, 90}, {180, 90}, false, false},
  };
  for (const Case& c : cases) {
    player.Step(0.1);
    // Drops the answers of the frame before the press. The four that follow are the press, the
    // lift, the read-back and one more frame to see that the click isn't repeated.
    front.clear();
    back.clear();
    engine::Input::Queue().TouchDown(0, ScreenPoint(c.down.x, c.down.y));
    player.Step(0.1);
    engine::Input::Queue().TouchUp(0, ScreenPoint(c.up.x, c.up.y));
    player.Step(0.1);  // lifts: the click is found after this frame's OnGUI
    player.Step(0.1);  // read back here
    player.Step(0.1);
    EXPECT_EQ(front, (std::vector<bool>{false, false, c.frontClicked, false}))
        << c.down.x << "," << c.down.y << " to " << c.up.x << "," << c.up.y;
    EXPECT_EQ(back, (std::vector<bool>{false, false, c.backClicked, false}))
        << c.down.x << "," << c.down.y << " to " << c.up.x << "," << c.up.y;
  }
}

TEST_F(GuiButtonTest, ACancelledTouchClicksNothing) {
  player.Step(0.1);
  engine::Input::Queue().TouchDown(0, ScreenPoint(30, 40));
  player.Step(0.1);
  // A lift here would click the back button; a cancel in the same place doesn't. The lists aren't
  // cleared in this test, so the four answers include the frame before the touch.
  engine::Input::Queue().TouchCancel(0, ScreenPoint(30, 40));
  player.Step(0.1);
  player.Step(0.1);
  EXPECT_EQ(back, (std::vector<bool>{false, false, false, false}));
}

}  // namespace
}  // namespace uitest
