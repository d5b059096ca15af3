/*
 * Checks the scene helpers of GameUtil against a live three-level hierarchy. The fixture registers
 * two marker components by name and builds the objects; the tests then pass objects, names and
 * type handles to the helpers and look at the result through the scene objects. Lookups report a
 * missing target with nullptr, while adding an unknown class throws. Deferred removal needs a
 * Player, whose steps end the frames.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Player.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "support/ExpectError.h"
#include "vesk/io/GameUtil.h"

namespace vesk {
namespace {

using engine::Camera;
using engine::Component;
using engine::Ref;
using engine::SceneObject;

class Marker : public engine::Behaviour {};
// Derives from Marker so that a lookup of the base type can be seen to match a derived component.
class SpecialMarker : public Marker {};

// A root "root" with a child "child" and a grandchild "child/leaf".
class GameUtilSceneTest : public ::testing::Test {
 protected:
  GameUtilSceneTest() {
    engine::ComponentRegistry::RegisterComponent<Marker>("Marker");
    engine::ComponentRegistry::RegisterComponent<SpecialMarker>("SpecialMarker");
    root_ = SceneObject::Create("root");
    child_ = SceneObject::Create("child");
    leaf_ = SceneObject::Create("leaf");
    child_->GetTransform()->SetParent(root_->GetTransform());
    leaf_->GetTransform()->SetParent(child_->GetTransform());
  }
  ~GameUtilSceneTest() override {
    // The scene and screen are engine-wide state; without the resets, objects or the safe area of
    // one test would carry over into the next.
    engine::SceneManager::Reset();
    engine::Screen::Reset();
  }

  // Raw pointers do not notice destruction; a test that destroys an object must watch it through a
  // Ref instead.
  SceneObject* root_;
  SceneObject* child_;
  SceneObject* leaf_;
};

TEST_F(GameUtilSceneTest, SetLayerReachesEveryDescendant) {
  GameUtil::SetLayer(*child_->GetTransform(), GameUtil::MapLayer);
  EXPECT_EQ(root_->Layer(), GameUtil::DefaultLayer);
  EXPECT_EQ(child_->Layer(), GameUtil::MapLayer);
  EXPECT_EQ(leaf_->Layer(), GameUtil::MapLayer);
}

TEST_F(GameUtilSceneTest, CullingMaskShowsOnlyTheGivenLayers) {
  Camera* cam = root_->AddComponent<Camera>();
  struct Case {
    std::vector<int> layers;
    int mask;
  };
  // Layer numbers wrap modulo 32: 37 selects bit 5 and 40 selects bit 8, so {8, 40} sets a single
  // bit. Layer 31 lands on the sign bit, which is why its mask is shifted as unsigned before the
  // cast.
  const std::vector<Case> cases = {
      {{37}, 1 << GameUtil::UILayer},
      {{GameUtil::UILayer}, 1 << 5},
      {{0}, 1},
      {{31}, static_cast<int>(1u << 31)},
      {{GameUtil::UILayer, GameUtil::BattleLayer}, (1 << 5) | (1 << 10)},
      {{8, 40}, 1 << 8},
  };
  for (const auto& test : cases) {
    if (test.layers.size() == 1) {
      GameUtil::CullingMask(*cam, test.layers[0]);
    } else {
      GameUtil::CullingMask(*cam, test.layers[0], test.layers[1]);
    }
    EXPECT_EQ(cam->CullingMask(), test.mask) << test.layers[0];
  }
  GameUtil::CullingMask(*cam, 37);
  EXPECT_TRUE(cam->DrawsLayer(5));
  EXPECT_FALSE(cam->DrawsLayer(0));
}

TEST_F(GameUtilSceneTest, FindChildFollowsAPath) {
  EXPECT_EQ(GameUtil::FindChild(*root_->GetTransform(), "child/leaf"), leaf_->GetTransform());
  // A bare name matches direct children only; the grandchild needs its full path.
  EXPECT_EQ(GameUtil::FindChild(*root_->GetTransform(), "leaf"), nullptr);
}

TEST_F(GameUtilSceneTest, GetTypeKnowsRegisteredClassNames) {
  ASSERT_NE(GameUtil::GetType("Marker"), nullptr);
  EXPECT_EQ(GameUtil::GetType("Marker")->name, "Marker");
  EXPECT_NE(GameUtil::GetType("Camera"), nullptr);
  EXPECT_EQ(GameUtil::GetType(""), nullptr);
  EXPECT_EQ(GameUtil::GetType("NoSuchBehaviour"), nullptr);
}

TEST_F(GameUtilSceneTest, GetComponentByNameOrType) {
  auto* special = child_->AddComponent<SpecialMarker>();
  EXPECT_EQ(GameUtil::GetComponent(child_, "Marker"), special) << "derived types count";
  EXPECT_EQ(GameUtil::GetComponent(child_, GameUtil::GetType("SpecialMarker")), special);
  EXPECT_EQ(GameUtil::GetComponent(root_, "Marker"), nullptr);
  EXPECT_EQ(GameUtil::GetComponent(nullptr, "Marker"), nullptr);
  EXPECT_EQ(GameUtil::GetComponent(child_, "NoSuchBehaviour"), nullptr);
}

TEST_F(GameUtilSceneTest, AddComponentKeepsAnExistingOne) {
  Component* added = GameUtil::AddComponent(root_, "Marker");
  ASSERT_NE(added, nullptr);
  EXPECT_NE(dynamic_cast<Marker*>(added), nullptr);
  EXPECT_EQ(GameUtil::AddComponent(root_, "Marker"), added);
  EXPECT_EQ(GameUtil::AddComponent(root_, GameUtil::GetType("Marker")), added);
  // Both repeat calls, by name and by type, returned the existing component, so no duplicate was
  // attached.
  EXPECT_EQ(root_->GetComponents<Marker>().size(), 1u);
  Component* byType = GameUtil::AddComponent(child_, GameUtil::GetType("Marker"));
  EXPECT_EQ(child_->GetComponent<Marker>(), byType);
  EXPECT_EQ(GameUtil::AddComponent(nullptr, "Marker"), nullptr);
}

TEST_F(GameUtilSceneTest, AddComponentOfAnUnknownClassIsAnError) {
  vesktest::ExpectError<std::invalid_argument>(
      [&] { GameUtil::AddComponent(root_, "NoSuchBehaviour"); },
      "Unknown component type 'NoSuchBehaviour'.");
  // The one component left is the object's transform, so the failed call attached nothing.
  EXPECT_EQ(root_->GetComponents().size(), 1u);
}

TEST_F(GameUtilSceneTest, FindInParentsWalksUpThroughInactiveParents) {
  auto* marker = root_->AddComponent<Marker>();
  child_->SetActive(false);
  EXPECT_EQ(GameUtil::FindInParents(leaf_, GameUtil::GetType("Marker")), marker);
  auto* nearer = leaf_->AddComponent<Marker>();
  // The search starts at the object itself, so a marker on the leaf wins over the one on the root.
  EXPECT_EQ(GameUtil::FindInParents(leaf_, GameUtil::GetType("Marker")), nearer);
  EXPECT_EQ(GameUtil::FindInParents(leaf_, GameUtil::GetType("Camera")), nullptr);
  EXPECT_EQ(GameUtil::FindInParents(nullptr, GameUtil::GetType("Marker")), nullptr);
}

TEST_F(GameUtilSceneTest, InstantiateCopiesTheHierarchy) {
  EXPECT_EQ(GameUtil::Instantiate(nullptr), nullptr);
  child_->AddComponent<Marker>();
  SceneObject* copy = GameUtil::Instantiate(child_);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "child(Clone)");
  EXPECT_NE(copy->GetComponent<Marker>(), nullptr);
  // The copied descendant is still found under its own name; the suffix goes to the top object.
  EXPECT_NE(GameUtil::FindChild(*copy->GetTransform(), "leaf"), nullptr);
}

TEST_F(GameUtilSceneTest, RemoveAndDestroyWaitForTheFrameToEnd) {
  engine::Player player;
  Ref<Component> marker = GameUtil::AddComponent(root_, "Marker");
  Ref<Component> other = GameUtil::AddComponent(child_, "Marker");
  Ref<SceneObject> delayed = leaf_;
  GameUtil::RemoveComponent(root_, "Marker");
  GameUtil::RemoveComponent(other.Get());
  GameUtil::Destroy(leaf_, 0.5);
  EXPECT_TRUE(marker);
  // Ending the first frame carries out the two removals, but only 0.25 of the leaf's 0.5 delay has
  // passed. The next step brings the total to 0.55 and destroys it.
  player.Step(0.25);
  EXPECT_FALSE(marker);
  EXPECT_FALSE(other);
  EXPECT_TRUE(delayed);
  player.Step(0.3);
  EXPECT_FALSE(delayed);
}

TEST_F(GameUtilSceneTest, DestroyImmediateTakesEffectAtOnce) {
  Ref<SceneObject> child = child_;
  Ref<SceneObject> leaf = leaf_;
  GameUtil::DestroyImmediate(child_);
  // Destroying the child takes its leaf along, with no Player step in between.
  EXPECT_FALSE(child);
  EXPECT_FALSE(leaf);
  GameUtil::DestroyImmediate(nullptr);
  GameUtil::RemoveComponent(nullptr);
}

TEST_F(GameUtilSceneTest, ScreenAdaptationSizeFitsTheSafeArea) {
  engine::Screen::SetSize(1080, 2400);
  // The area's y counts from the top: 60 pixels are cut off above and 2400 - 60 - 2240 = 100
  // below. Anchors count from the bottom, giving a minimum of 100/2400 and a maximum of 1 -
  // 60/2400 = 0.975.
  engine::Screen::SetSafeArea({0, 60, 1080, 2240});
  SceneObject* panel = SceneObject::Create("panel", engine::TransformKind::Rect);
  engine::RectTransform* rect = panel->GetRectTransform();
  GameUtil::ScreenAdaptationSize(*rect);
  EXPECT_FLOAT_EQ(rect->AnchorMin().x, 0);
  EXPECT_FLOAT_EQ(rect->AnchorMin().y, 100.0f / 2400.0f);
  EXPECT_FLOAT_EQ(rect->AnchorMax().x, 1);
  EXPECT_FLOAT_EQ(rect->AnchorMax().y, 1 - 60.0f / 2400.0f);
}

}  // namespace
}  // namespace vesk
