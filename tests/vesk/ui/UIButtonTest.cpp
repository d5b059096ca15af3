/*
 * Draws two red images into a small render target and reads pixels back to check the grey, light
 * and dark looks of a button effect. The effect is switched on in three ways: on the component
 * itself, through the game utilities, which add the component when needed, and from Lua. The
 * fixture builds the scene but packs no bundles, so a test calls PackGame before it asks for a
 * look. Comparing the left image with the right one shows whether an effect leaked into the
 * material they share.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Color32.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Player.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderPass.h"
#include "engine/ui/Image.h"
#include "luabind/BindEngine.h"
#include "luabind/BindRender.h"
#include "luabind/LuaHarness.h"
#include "luabind/LuaState.h"
#include "support/ContentFolder.h"
#include "support/IoTestSandbox.h"
#include "vesk/assets/AssetBundleManager.h"
#include "vesk/io/BindIo.h"
#include "vesk/io/GameUtil.h"
#include "vesk/scripting/BindScripting.h"
#include "vesk/ui/BindUi.h"
#include "vesk/ui/UIButton.h"
#include "vesk/ui/UiBehaviours.h"

namespace vesk {
namespace {

using engine::Color32;
using engine::SceneObject;

constexpr Color32 kRed{255, 0, 0, 255};

// A 40 x 20 screen with two red images side by side on an overlay canvas;
// the game's "shader.zpk" holds the button shader unless a test says not.
class UIButtonTest : public vesktest::IoTestSandbox {
 protected:
  // The screen size is set before the canvas is created. The bundle manager is reset here and in
  // the destructor because its state is global and would carry over from one test to the next.
  UIButtonTest() : content(Dir()) {
    AssetBundleManager::ResetForTests();
    UiBehaviours::Register();
    engine::Screen::SetSize(40, 20);
    canvas = SceneObject::Create("Canvas", engine::TransformKind::Rect);
    canvas->AddComponent<engine::Canvas>();
    left = RedImage("Left", 0);
    right = RedImage("Right", 20);
  }
  ~UIButtonTest() override {
    AssetBundleManager::ResetForTests();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    engine::Screen::Reset();
  }

  // Without the shader, "other.zpk" is the one bundle written here, so the content can still be
  // packed and read while the shader lookup fails. Call this before the first effect is set, as it
  // also points the application at the packed folder.
  void PackGame(bool withShader = true) {
    content.Write("bundles/other.zpk/note.txt", "x");
    if (withShader) content.Write("bundles/shader.zpk/UIButton.shader", "UI/Effect\n");
    content.Pack(Dir().Path() / "out");
    engine::Application::SetStreamingAssetsPath((Dir().Path() / "out" / "app").string());
  }

  // Anchors and pivot sit in the lower left corner, so `x` is the left edge in pixels. With 0 and
  // 20 the two 20 x 20 images fill the 40 x 20 screen exactly.
  SceneObject* RedImage(const std::string& name, float x) {
    SceneObject* object = SceneObject::Create(name, engine::TransformKind::Rect);
    object->GetTransform()->SetParent(canvas->GetTransform(), false);
    engine::RectTransform* rect = object->GetRectTransform();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0, 0});
    rect->SetAnchoredPosition({x, 0});
    rect->SetSizeDelta({20, 20});
    object->AddComponent<engine::Image>()->SetColor({1, 0, 0, 1});
    return object;
  }

  // What the screen shows at the middle of the left and the right image.
  std::pair<Color32, Color32> Shown() {
    // No player step runs in these tests, so pending canvas changes are brought up to date by hand
    // before drawing.
    engine::Canvas::ForceUpdateCanvases();
    engine::RenderTarget target(40, 20);
    // Opaque black, so an image that failed to draw reads as 0,0,0 and cannot pass for red or
    // grey.
    target.Clear({0, 0, 0, 255}, target.Area());
    engine::CanvasRenderPass::DrawCanvases(target);
    return {target.GetPixel(10, 10), target.GetPixel(30, 10)};
  }

  engine::Player player;
  vesktest::ContentFolder content;
  SceneObject* canvas;
  SceneObject* left;
  SceneObject* right;
};

// Gives "255,0,0,255" for red, so a failed comparison prints readable channel numbers.
std::string Text(Color32 c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a);
}

TEST_F(UIButtonTest, AGreyedImageRendersGreyAndOnlyThatImage) {
  PackGame();
  // Makes sure the image starts out red, otherwise a grey result below would prove nothing.
  ASSERT_EQ(Text(Shown().first), Text(kRed));
  GameUtil::SetGray(left, true);
  const auto [greyed, untouched] = Shown();
  EXPECT_EQ(greyed.r, greyed.g);
  EXPECT_EQ(greyed.g, greyed.b);
  // Red at full strength gives 0.30 * 255 = 76.5; the tolerance of 2 allows for rounding in the
  // shader and the target.
  EXPECT_NEAR(greyed.r, 0.30 * 255, 2) << "the luminance of red";
  EXPECT_EQ(Text(untouched), Text(kRed)) << "the shared default material is left alone";
  ASSERT_NE(left->GetComponent<UIButton>(), nullptr);
  EXPECT_EQ(right->GetComponent<UIButton>(), nullptr);
  EXPECT_EQ(left->GetComponent<engine::Image>()->GetMaterial()->GetShader()->Name(), "UIButton");
}

// One sequence of calls on a fresh button and the colour the image must have afterwards. `name`
// becomes part of the test name, so it must be unique and made of letters, digits or underscores.
struct LookCase {
  const char* name;
  std::function<void(UIButton&)> steps;
  Color32 expected;  // of the red image
};

class UIButtonLookTest : public UIButtonTest, public testing::WithParamInterface<LookCase> {};

TEST_P(UIButtonLookTest, TheLooksFollowTheGreySwitch) {
  PackGame();
  GetParam().steps(*left->AddComponent<UIButton>());
  EXPECT_EQ(Text(Shown().first), Text(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Looks, UIButtonLookTest,
    testing::Values(
        LookCase{"GreyKeepsItsLookOverLight",
                 [](UIButton& b) {
                   // The grey switch outranks the effect type: a later Light does not replace the
                   // grey of 76.
                   b.SetGray(true);
                   b.SetUIEffect(UIEffectType::Light);
                 },
                 {76, 76, 76, 255}},
        LookCase{"LightAfterGreyIsOff",
                 [](UIButton& b) {
                   // Switching grey off on a button that is not grey must not block later effects.
                   // Light lifts green and blue from 0 to 63, about a quarter of 255, while red is
                   // already at its maximum.
                   b.SetGray(false);
                   b.SetUIEffect(UIEffectType::Light);
                 },
                 {255, 63, 63, 255}},
        LookCase{"Dark", [](UIButton& b) { b.SetUIEffect(UIEffectType::Dark); }, {127, 0, 0, 255}},
        LookCase{"GreyOnThenOff",
                 [](UIButton& b) {
                   // Switching back must restore the exact red, with no trace of the effect left.
                   b.SetGray(true);
                   b.SetGray(false);
                 },
                 kRed},
        LookCase{"GreyThroughItsEffectType",
                 [](UIButton& b) { b.SetUIEffect(UIEffectType::Gray); },
                 {76, 76, 76, 255}}),
    [](const testing::TestParamInfo<LookCase>& info) { return info.param.name; });

TEST_F(UIButtonTest, WithoutTheShaderBundleTheImageKeepsItsMaterialAndLook) {
  PackGame(false);
  // This overload takes the image instead of its object.
  GameUtil::SetGray(left->GetComponent<engine::Image>(), true);
  EXPECT_EQ(left->GetComponent<engine::Image>()->GetMaterial(), engine::Graphic::DefaultMaterial());
  // The effect must not be written into the default material as a fallback, since that would
  // change each graphic that uses it.
  EXPECT_EQ(engine::Graphic::DefaultMaterial()->GetInt(engine::Material::kEffectType), 0);
  EXPECT_EQ(Text(Shown().first), Text(kRed));
}

TEST_F(UIButtonTest, AnObjectWithoutAnImageGetsNoButton) {
  PackGame();
  SceneObject* bare = SceneObject::Create("Bare");
  GameUtil::SetGray(bare, true);
  // The cast picks the overload for objects; a bare nullptr would be ambiguous between the pointer
  // overloads.
  GameUtil::SetGray(static_cast<SceneObject*>(nullptr), true);
  EXPECT_EQ(bare->GetComponent<UIButton>(), nullptr);
}

TEST_F(UIButtonTest, ScriptsGreyAndLightImagesThroughTheGameUtilities) {
  PackGame();
  luabind::LuaState lua;
  // The bindings must run before the script, which uses names from both the `engine` and the
  // `vesk` tables.
  luabind::BindEngine::List().Run(lua);
  luabind::BindRender::List().Run(lua);
  BindIo::List().Run(lua);
  BindScripting::List().Run(lua);
  BindUi::List().Run(lua);
  luabindtest::Eval<bool>(lua,
                          "local left = engine.SceneObject.Find('Canvas/Left')\n"
                          "vesk.GameUtil.SetGray(left, true)\n"
                          "local right = engine.SceneObject.Find('Canvas/Right')\n"
                          "local image = vesk.GameUtil.GetComponent(right, 'Image')\n"
                          "vesk.GameUtil.SetUIEffect(image, vesk.UIEffectType.Dark)\n"
                          "return true");
  const auto [greyed, darkened] = Shown();
  EXPECT_EQ(Text(greyed), Text({76, 76, 76, 255}));
  EXPECT_EQ(Text(darkened), Text({127, 0, 0, 255}));
  // Reads the grey switch back through the component that SetGray added, found by its class name
  // as a script would do it.
  EXPECT_TRUE(luabindtest::Eval<bool>(
      lua,
      "return vesk.GameUtil.GetComponent(engine.SceneObject.Find('Canvas/Left'), "
      "'UIButton').mGray"));
}

}  // namespace
}  // namespace vesk
