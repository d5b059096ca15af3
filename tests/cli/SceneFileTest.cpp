#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/SceneFile.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiComponents.h"
#include "support/IoTestSandbox.h"
#include "support/TempDir.h"

namespace vesk::cli {
namespace {

// A component without a field reader.
class Marker : public engine::Behaviour {};

class SceneFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vesktest::ResetFrameworkState();
    engine::UiComponents::Register();
    engine::ComponentRegistry::RegisterComponent<Marker>("Marker");
  }
  void TearDown() override { vesktest::ResetFrameworkState(); }

  std::filesystem::path Scene(const std::string& json) { return folder.Write("scene.json", json); }

  vesktest::TempDir folder;
};

TEST_F(SceneFileTest, BuildsUiObjectsWithTheirTransformLayerAndFields) {
  SceneFile::Build(Scene(R"({"objects": [{
      "name": "UIRoot", "rect": true, "layer": 5,
      "components": [{"type": "CanvasScaler", "referenceResolution": [1280, 720]}],
      "children": [{"name": "Full", "rect": true,
                    "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1]}}]}]})"));

  engine::SceneObject* root = engine::SceneObject::Find("UIRoot");
  ASSERT_NE(root, nullptr);
  ASSERT_NE(root->GetRectTransform(), nullptr);
  EXPECT_EQ(root->Layer(), 5);
  auto* scaler = root->GetComponent<engine::CanvasScaler>();
  ASSERT_NE(scaler, nullptr);
  EXPECT_EQ(scaler->ReferenceResolution().x, 1280);
  EXPECT_EQ(scaler->ReferenceResolution().y, 720);
  engine::SceneObject* full = engine::SceneObject::Find("UIRoot/Full");
  ASSERT_NE(full, nullptr);
  ASSERT_NE(full->GetRectTransform(), nullptr);
  EXPECT_EQ(full->GetRectTransform()->AnchorMax().x, 1);
  EXPECT_EQ(full->GetRectTransform()->AnchorMax().y, 1);
}

TEST_F(SceneFileTest, BadObjectsAreRefusedWithTheReason) {
  struct Case {
    const char* json;
    const char* error;
  };
  const std::vector<Case> cases = {
      {R"({"objects": [{"layer": 32}]})", "\"layer\" must be a whole number from 0 to 31"},
      {R"({"objects": [{"layer": "ui"}]})", "\"layer\" must be a whole number from 0 to 31"},
      {R"({"objects": [{"components": [{"type": "Marker", "x": 1}]}]})",
       "the component type 'Marker' takes no fields"},
      {R"({"objects": [{"components": [{"type": 7}]}]})", "component types must be class names"},
      {R"({"objects": [{"components": [{"type": "CanvasScaler", "referenceResolution": "big"}]}]})",
       "CanvasScaler: "},
      {R"({"objects": [{"rect": true, "transform": 3}]})",
       "the fields of RectTransform must be an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      SceneFile::Build(Scene(c.json));
      FAIL() << "built";
    } catch (const SceneFile::Error& error) {
      EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
    }
  }
}

TEST_F(SceneFileTest, HoldsFindsAComponentAtAnyDepth) {
  const auto scene = Scene(R"({"objects": [{"name": "A", "components": ["Canvas"], "children": [
      {"name": "B", "components": [{"type": "GameBootstrap"}]}]}]})");
  EXPECT_TRUE(SceneFile::Holds(scene, "GameBootstrap"));
  EXPECT_TRUE(SceneFile::Holds(scene, "Canvas"));
  EXPECT_FALSE(SceneFile::Holds(scene, "Game"));
  EXPECT_FALSE(SceneFile::Holds(Scene("{not json"), "GameBootstrap"));
  EXPECT_FALSE(SceneFile::Holds(folder.Path() / "none.json", "GameBootstrap"));
}

}  // namespace
}  // namespace vesk::cli
