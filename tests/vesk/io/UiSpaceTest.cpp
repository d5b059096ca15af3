/*
 * Checks how points move between world, screen and UI coordinates. The fixture fixes the screen
 * size and builds orthographic cameras, so expected values follow from simple arithmetic. Tests
 * register a canvas and a UI camera with UiSpace, and GameUtil then converts through that shared
 * pair. The cases cover conversion with nothing registered, with an overlay canvas, with a camera
 * canvas and from Lua.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Screen.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "luabind/BindEngine.h"
#include "luabind/LuaHarness.h"
#include "luabind/LuaState.h"
#include "vesk/io/BindIo.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/UiSpace.h"

namespace vesk {
namespace {

using engine::Vector3;

// Compares with a tolerance because projecting and unprojecting floats leaves rounding noise. The
// zero results for missing objects are compared exactly instead.
void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3);
  EXPECT_NEAR(actual.y, expected.y, 1e-3);
  EXPECT_NEAR(actual.z, expected.z, 1e-3);
}

// A 1280 x 720 screen; cameras are orthographic, 3.6 units high each way,
// at z = -10 looking along +z, so one unit is 100 pixels.
class UiSpaceTest : public ::testing::Test {
 protected:
  // The screen size is global state, so the destructor resets it to keep it from reaching later
  // tests.
  UiSpaceTest() { engine::Screen::SetSize(1280, 720); }
  ~UiSpaceTest() override { engine::Screen::Reset(); }

  static engine::Camera* MakeCamera(const std::string& name, Vector3 at) {
    engine::SceneObject* object = engine::SceneObject::Create(name);
    object->GetTransform()->SetPosition(at);
    auto* camera = object->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(3.6f);
    return camera;
  }
  static engine::Canvas* MakeCanvas() {
    engine::SceneObject* object = engine::SceneObject::Create("UI", engine::TransformKind::Rect);
    return object->AddComponent<engine::Canvas>();
  }

  // As a member it exists before the constructor body sets the screen size, and it is destroyed
  // only after the destructor body has reset it.
  engine::Player player;
};

TEST_F(UiSpaceTest, WithoutAUiEveryConversionButTheWorldOneGivesZero) {
  engine::Camera* world = MakeCamera("World", {0, 0, -10});
  // A default argument is lost when calling through a function pointer, so the camera is passed
  // explicitly here.
  for (auto convert :
       {&GameUtil::WorldToScreenPoint, &GameUtil::WorldToUIPoint, &GameUtil::ScreenToUIPoint}) {
    EXPECT_EQ(convert({1, 2, 3}, world), (Vector3{0, 0, 0}));
  }
  // Needs only a camera: (740 - 640) / 100 = 1 and (410 - 360) / 100 = 0.5, while depth 10 from z
  // = -10 gives z = 0.
  ExpectNear(GameUtil::ScreenToWorldPos({740, 410, 10}, world), {1, 0.5f, 0});
  EXPECT_EQ(GameUtil::ScreenToWorldPos({740, 410, 10}, nullptr), (Vector3{0, 0, 0}));  // no main
}

TEST_F(UiSpaceTest, ConversionsGoThroughTheRegisteredCanvasAndCamera) {
  engine::Camera* world = MakeCamera("World", {0, 0, -10});
  world->GetSceneObject()->SetTag("MainCamera");
  engine::Camera* ui = MakeCamera("UICamera", {50, 0, -10});
  engine::Canvas* canvas = MakeCanvas();
  UiSpace::Register(canvas, ui);

  ExpectNear(GameUtil::WorldToScreenPoint({1, 0.5f, 0}), {740, 410, 10});
  // An explicit camera takes precedence over the main one. This one stands at x = 50, so x becomes
  // 640 + (1 - 50) * 100 = -4260.
  ExpectNear(GameUtil::WorldToScreenPoint({1, 0.5f, 0}, ui), {-4260, 410, 10});
  // Where the UI camera sees the world point's screen position.
  ExpectNear(GameUtil::WorldToUIPoint({1, 0.5f, 7}), {51, 0.5f, 0});
  // An overlay canvas: the screen centre is its centre.
  engine::Canvas::ForceUpdateCanvases();
  // The input z of 5 does not show up in the result.
  ExpectNear(GameUtil::ScreenToUIPoint({640, 360, 5}), {0, 0, 0});
  ExpectNear(GameUtil::ScreenToUIPoint({1280, 0, 0}), {640, -360, 0});
  ExpectNear(GameUtil::ScreenToWorldPos({740, 410, 10}), {1, 0.5f, 0});

  // Clear takes the canvas as a key, so clearing with another canvas must leave the registration
  // in place.
  UiSpace::Clear(MakeCanvas());  // not the registered one
  EXPECT_EQ(UiSpace::UiCamera(), ui);
  UiSpace::Clear(canvas);
  EXPECT_EQ(UiSpace::UiCanvas(), nullptr);
  EXPECT_EQ(GameUtil::WorldToScreenPoint({1, 0.5f, 0}), (Vector3{0, 0, 0}));
}

// A camera canvas lies at its plane distance in front of its camera.
TEST_F(UiSpaceTest, ACameraCanvasMapsScreenPointsOntoItsPlane) {
  engine::Camera* ui = MakeCamera("UICamera", {0, 0, -10});
  engine::Canvas* canvas = MakeCanvas();
  canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(ui);
  UiSpace::Register(canvas, ui);
  // Runs after the render mode and camera are set, so the conversions below use a canvas updated
  // with both.
  engine::Canvas::ForceUpdateCanvases();
  ExpectNear(GameUtil::ScreenToUIPoint({640, 360, 0}), {0, 0, 0});
  // The result is in canvas units, not world units: 740 - 640 = 100 and 410 - 360 = 50, though the
  // camera sees that point at (1, 0.5).
  ExpectNear(GameUtil::ScreenToUIPoint({740, 410, 0}), {100, 50, 0});
}

TEST_F(UiSpaceTest, ScriptsReachTheConversions) {
  luabind::LuaState lua;
  luabind::BindEngine::List().Run(lua);
  BindIo::List().Run(lua);
  engine::Camera* world = MakeCamera("World", {0, 0, -10});
  world->GetSceneObject()->SetTag("MainCamera");
  // One camera serves as both main and UI camera, so WorldToUIPoint gives back the x and y it was
  // given.
  UiSpace::Register(MakeCanvas(), world);
  // The script covers a camera that is left out, passed as an object and passed as nil. Rounding
  // in the format string hides float noise.
  EXPECT_EQ(luabindtest::Eval<std::string>(
                lua,
                "local G = vesk.GameUtil\n"
                "local p = G.WorldToScreenPoint(engine.Vector3(1, 0.5, 0))\n"
                "local w = G.ScreenToWorldPos(engine.Vector3(740, 410, 10), engine.Camera.main)\n"
                "local u = G.WorldToUIPoint(engine.Vector3(1, 0.5, 0))\n"
                "local s = G.ScreenToUIPoint(engine.Vector3(640, 360, 0), nil)\n"
                "return string.format('%.0f %.0f|%.1f %.1f %.1f|%.1f %.1f|%.1f %.1f', p.x, p.y,\n"
                "                     w.x, w.y, w.z, u.x, u.y, s.x, s.y)"),
            "740 410|1.0 0.5 0.0|1.0 0.5|0.0 0.0");
}

}  // namespace
}  // namespace vesk
