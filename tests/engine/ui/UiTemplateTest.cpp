/*
 * Packs a JSON description of a UI tree into a real bundle file, loads it back as an
 * ObjectTemplate and checks the objects it builds. The fixture registers the UI component types,
 * writes the bundle with the texture and sprite the panel refers to, and captures the console. The
 * tests then cover three things: fields and references arriving on the right components, a clone
 * of an instance pointing into its own tree, and a bad field value being logged without stopping
 * the build.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "cli/pack/BundleWriter.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetTypes.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/PngCodec.h"
#include "engine/core/Console.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "support/TempDir.h"

namespace uitest {
namespace {

using engine::AssetTypes;
using engine::ObjectTemplate;
using engine::Ref;

// Used both as the type the template is packed under and as the type it is loaded by, so the two
// cannot drift apart.
const std::string kTemplate(AssetTypes::kSceneObject);

// A component is an object with a type and fields, or a bare string when it sets none. ScrollRect
// refers to its content by the name of a child, and the sprite is found by asset name plus type.
// Two children are both called Row, but only the first has a Text. The tests below repeat these
// numbers and names, so change them together.
constexpr const char* kPanel = R"({
  "rect": true,
  "components": [
    {"type": "Canvas", "sortingOrder": 3},
    {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
     "referenceResolution": [400, 200], "screenMatchMode": "Expand"},
    "GraphicRaycaster"],
  "children": [
    {"name": "List", "rect": true,
     "components": [{"type": "Image", "color": [0, 0, 1, 1]}, "RectMask2D",
                    {"type": "ScrollRect", "content": "Content", "horizontal": false,
                     "movementType": "Clamped", "decelerationRate": 0.5}],
     "children": [
       {"name": "Content", "rect": true,
        "transform": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0, 1],
                      "sizeDelta": [0, 0]},
        "components": [
          {"type": "VerticalLayoutGroup", "padding": [1, 2, 3, 4], "spacing": 5,
           "childForceExpandHeight": false},
          {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}],
        "children": [
          {"name": "Row", "rect": true,
           "components": [{"type": "LayoutElement", "preferredHeight": 40},
                          {"type": "Text", "text": "hello", "fontSize": 18,
                           "alignment": "MiddleCenter"}]},
          {"name": "Row", "rect": true,
           "components": [{"type": "LayoutElement", "preferredHeight": 30}]}]}]},
    {"name": "Ok", "rect": true,
     "components": [
       {"type": "Image", "sprite": {"$asset": "button", "type": "Sprite"}, "imageType": "Sliced"},
       {"type": "Button", "colors": {"pressedColor": [1, 0, 0, 1], "fadeDuration": 0.25}},
       {"type": "CanvasGroup", "alpha": 0.5, "interactable": false}]},
    {"name": "Grid", "rect": true,
     "components": [{"type": "GridLayoutGroup", "cellSize": [20, 10],
                     "constraint": "FixedColumnCount", "constraintCount": 3,
                     "childAlignment": "LowerRight"}]}
  ]
})";

// 8 x 8 pixels of four bytes each, all 255: an opaque white square.
std::vector<std::uint8_t> WhitePng() {
  engine::PngCodec::Image image{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255)};
  return engine::PngCodec::Encode(image);
}

class UiTemplateTest : public UiTest {
 protected:
  // Has to come before a template is built, since the JSON gives components only by type name.
  UiTemplateTest() { engine::UiComponents::Register(); }
  // This body runs before the members are destroyed, so the bundles are unloaded while the
  // temporary directory still exists.
  ~UiTemplateTest() override { engine::AssetBundle::UnloadAllAssetBundles(true); }

  // Writes a bundle holding the texture, the sprite and the given JSON as the template "panel",
  // then loads it from disk. The result can be null, so callers check it or what they load from
  // it.
  Ref<engine::AssetBundle> Open(const std::string& json) {
    vesk::pack::BundleWriter writer("ui.zpk");
    writer.AddAsset(std::string(AssetTypes::kTexture2D), "button", WhitePng());
    // Texture and sprite share the name "button"; only the type tells them apart, which is why the
    // reference inside the sprite states both.
    writer.AddAsset(std::string(AssetTypes::kSprite), "button",
                    R"({"texture": {"$asset": "button", "type": "Texture2D"}})");
    writer.AddAsset(kTemplate, "panel", json);
    const auto file = dir.Path() / "ui.zpk";
    writer.Write(file);
    return engine::AssetBundle::LoadFromFile(file.string());
  }

  vesktest::TempDir dir;
  engine::ConsoleCapture console;
};

TEST_F(UiTemplateTest, AUiTemplateBuildsItsComponentsWithTheirFields) {
  Ref<engine::AssetBundle> bundle = Open(kPanel);
  ASSERT_TRUE(bundle);
  Ref<ObjectTemplate> panel = bundle->LoadAsset<ObjectTemplate>("panel", kTemplate);
  // On failure the captured console is printed, since the reason for a failed load would be logged
  // there.
  ASSERT_TRUE(panel) << testing::PrintToString(console.Texts());
  SceneObject* copy = panel->Instantiate();
  EXPECT_TRUE(console.Texts(engine::LogSeverity::Error).empty());

  EXPECT_EQ(copy->GetComponent<engine::Canvas>()->SortingOrder(), 3);
  auto* scaler = copy->GetComponent<engine::CanvasScaler>();
  EXPECT_EQ(scaler->UiScaleMode(), engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
  EXPECT_EQ(scaler->ReferenceResolution(), (Vector2{400, 200}));
  EXPECT_EQ(scaler->GetScreenMatchMode(), engine::CanvasScaler::ScreenMatchMode::Expand);

  SceneObject* list = copy->GetTransform()->Find("List")->GetSceneObject();
  auto* scroll = list->GetComponent<engine::ScrollRect>();
  RectTransform* content =
      copy->GetTransform()->Find("List/Content")->GetSceneObject()->GetRectTransform();
  // The name "Content" from the JSON has to end up as a pointer to that very child of this
  // instance.
  EXPECT_EQ(scroll->Content(), content);
  EXPECT_FALSE(scroll->Horizontal());
  EXPECT_EQ(scroll->GetMovementType(), engine::ScrollRect::MovementType::Clamped);
  EXPECT_FLOAT_EQ(scroll->DecelerationRate(), 0.5f);
  EXPECT_EQ(list->GetComponent<engine::Image>()->GetColor(), (engine::Color{0, 0, 1, 1}));

  // Content's top and bottom anchors coincide and its sizeDelta is zero, so its height is 0 until
  // a layout pass lets the fitter set it. Without this call the next check would read the height
  // too early.
  engine::Canvas::ForceUpdateCanvases();
  // Top padding 3, rows of 40 and 30 with a spacing of 5 between them, and bottom padding 4 make
  // 82. The first two padding values are horizontal and play no part.
  EXPECT_FLOAT_EQ(content->GetRect().height, 3 + 40 + 5 + 30 + 4);  // fitted to its rows
  // Find returns the first of the two children named Row, the one with the Text.
  auto* text = content->Find("Row")->GetSceneObject()->GetComponent<engine::Text>();
  EXPECT_EQ(text->GetText(), "hello");
  EXPECT_EQ(text->FontSize(), 18);
  EXPECT_EQ(text->Alignment(), engine::TextAnchor::MiddleCenter);

  SceneObject* ok = copy->GetTransform()->Find("Ok")->GetSceneObject();
  auto* image = ok->GetComponent<engine::Image>();
  EXPECT_EQ(image->GetType(), engine::Image::Type::Sliced);
  // Compares addresses, not contents: the template's sprite reference and a direct load must give
  // the same object.
  EXPECT_TRUE(image->GetSprite().Get() == bundle->LoadAsset("button", AssetTypes::kSprite).Get());
  auto* button = ok->GetComponent<engine::Button>();
  EXPECT_EQ(button->Colors().pressedColor, (engine::Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(button->Colors().fadeDuration, 0.25f);
  // The JSON names no target graphic, so the button has to pick up the Image on its own object.
  EXPECT_EQ(button->TargetGraphic(), image);
  EXPECT_FALSE(button->IsInteractable());  // its group says no
  EXPECT_FLOAT_EQ(ok->GetComponent<engine::CanvasGroup>()->Alpha(), 0.5f);

  auto* grid =
      copy->GetTransform()->Find("Grid")->GetSceneObject()->GetComponent<engine::GridLayoutGroup>();
  EXPECT_EQ(grid->CellSize(), (Vector2{20, 10}));
  EXPECT_EQ(grid->GetConstraint(), engine::GridLayoutGroup::Constraint::FixedColumnCount);
  EXPECT_EQ(grid->ConstraintCount(), 3);
  EXPECT_EQ(grid->ChildAlignment(), engine::TextAnchor::LowerRight);
}

TEST_F(UiTemplateTest, ACopyOfTheInstanceScrollsItsOwnContent) {
  Ref<ObjectTemplate> panel = Open(kPanel)->LoadAsset<ObjectTemplate>("panel", kTemplate);
  ASSERT_TRUE(panel) << testing::PrintToString(console.Texts());
  SceneObject* first = panel->Instantiate();
  // Cloned from the first instance, not built from the template again, so the references inside
  // the tree must be redirected by the clone itself.
  SceneObject* second = SceneObject::Instantiate(*first);
  auto* scroll =
      second->GetTransform()->Find("List")->GetSceneObject()->GetComponent<engine::ScrollRect>();
  // A pointer copied as it stands would still lead to the first instance's Content, and scrolling
  // the second would move the first.
  EXPECT_EQ(scroll->Content(), second->GetTransform()->Find("List/Content"));
  auto* button =
      second->GetTransform()->Find("Ok")->GetSceneObject()->GetComponent<engine::Button>();
  // The same holds for a reference between two components of one object.
  EXPECT_EQ(button->TargetGraphic(),
            second->GetTransform()->Find("Ok")->GetSceneObject()->GetComponent<engine::Image>());
}

TEST_F(UiTemplateTest, AnUnknownEnumerationNameIsLoggedAndTheObjectStillBuilt) {
  // "Middle" is no anchor name; a valid one gives both directions, such as MiddleCenter.
  Ref<engine::AssetBundle> bundle = Open(
      R"({"rect": true, "components": [{"type": "Text", "text": "hi", "alignment": "Middle"}]})");
  Ref<ObjectTemplate> panel = bundle->LoadAsset<ObjectTemplate>("panel", kTemplate);
  ASSERT_TRUE(panel) << testing::PrintToString(console.Texts());
  SceneObject* copy = panel->Instantiate();
  auto* text = copy->GetComponent<engine::Text>();
  ASSERT_NE(text, nullptr);
  // The bad alignment costs only itself: the text beside it is still set, and the alignment keeps
  // its UpperLeft default.
  EXPECT_EQ(text->GetText(), "hi");
  EXPECT_EQ(text->Alignment(), engine::TextAnchor::UpperLeft);
  // Exactly one error is expected. It names the component, the template and the place in the JSON,
  // where 0 is the index in the components array.
  EXPECT_EQ(console.Texts(engine::LogSeverity::Error),
            std::vector<std::string>{"Cannot set the fields of 'Text' on 'panel': at "
                                     "/components/0/alignment: unknown alignment 'Middle'"});
}

}  // namespace
}  // namespace uitest
