/*
 * Looks component types up by class name, adds and gets components through such names, and checks
 * that unknown names and names held by another class are refused. Registration comes first where a
 * test needs its own class; giving the same class its name again is accepted. The last test leaves
 * the registry and checks which cameras are listed, in what order, and which layers they draw.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "SceneTestSupport.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/RectTransform.h"

namespace scenetest {
namespace {

using engine::Camera;
using engine::ComponentRegistry;
using engine::SceneObject;

// Derives from Recorder so that a lookup by the base name can be seen to find it.
class Special : public Recorder {};
class Impostor : public engine::Behaviour {};

using ComponentRegistryTest = SceneTest;

TEST_F(ComponentRegistryTest, FindsTypesByClassName) {
  ComponentRegistry::RegisterComponent<Special>("Special");
  for (const char* name : {"Transform", "RectTransform", "Camera", "Recorder", "Special"}) {
    const auto* type = ComponentRegistry::FindType(name);
    ASSERT_NE(type, nullptr) << name;
    EXPECT_EQ(type->name, name);
  }
  EXPECT_EQ(ComponentRegistry::FindType("Nothing"), nullptr);
  EXPECT_EQ(ComponentRegistry::FindType(""), nullptr);
}

TEST_F(ComponentRegistryTest, AddsAndGetsComponentsByName) {
  ComponentRegistry::RegisterComponent<Special>("Special");
  auto* object = SceneObject::Create("o");
  auto* special = ComponentRegistry::AddComponent(*object, "Special");
  EXPECT_NE(dynamic_cast<Special*>(special), nullptr);
  EXPECT_EQ(ComponentRegistry::GetComponent(*object, "Special"), special);
  EXPECT_EQ(ComponentRegistry::GetComponent(*object, "Recorder"), special) << "derived counts";
  EXPECT_EQ(ComponentRegistry::GetComponent(*object, "Camera"), nullptr);
  EXPECT_EQ(ComponentRegistry::GetComponent(*object, "Nothing"), nullptr);
  EXPECT_EQ(ComponentRegistry::TypeOf(*special), ComponentRegistry::FindType("Special"));
  EXPECT_EQ(ComponentRegistry::TypeOf(*object->GetTransform())->name, "Transform");

  auto* rect = ComponentRegistry::AddComponent(*object, "RectTransform");
  EXPECT_EQ(object->GetRectTransform(), rect);
}

TEST_F(ComponentRegistryTest, RejectsUnknownNamesAndTakenNames) {
  auto* object = SceneObject::Create("o");
  try {
    ComponentRegistry::AddComponent(*object, "Nothing");
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Unknown component type 'Nothing'.");
  }
  // The one component is the Transform the object was created with, so the failed add left nothing
  // behind.
  EXPECT_EQ(object->GetComponents().size(), 1u);
  EXPECT_NO_THROW(ComponentRegistry::RegisterComponent<Recorder>("Recorder"));
  EXPECT_THROW(ComponentRegistry::RegisterComponent<Impostor>("Recorder"), std::logic_error);
  EXPECT_NE(dynamic_cast<Recorder*>(ComponentRegistry::AddComponent(*object, "Recorder")), nullptr);
}

TEST_F(ComponentRegistryTest, CamerasDrawTheirLayersInDepthOrder) {
  auto* front = SceneObject::Create("front")->AddComponent<Camera>();
  front->SetDepth(5);
  front->SetCullingMask(1 << 5);
  auto* back = SceneObject::Create("back")->AddComponent<Camera>();
  back->SetDepth(-1);
  back->GetSceneObject()->SetTag("MainCamera");
  auto* off = SceneObject::Create("off")->AddComponent<Camera>();
  off->SetEnabled(false);

  EXPECT_TRUE(front->DrawsLayer(5));
  EXPECT_FALSE(front->DrawsLayer(0));
  // 37 is 32 + 5: a bare shift that wraps at 32 bits would land on bit 5, which is set in this
  // mask, so the expected false needs a range check.
  EXPECT_FALSE(front->DrawsLayer(37));
  EXPECT_TRUE(back->DrawsLayer(31));
  // Lower depth comes first, so -1 stands before 5; the disabled camera is left out.
  EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{back, front}));
  EXPECT_EQ(Camera::Main(), back);
  back->GetSceneObject()->SetActive(false);
  // front is still active but lacks the tag, and it is not taken as a substitute.
  EXPECT_EQ(Camera::Main(), nullptr);
  EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{front}));
}

}  // namespace
}  // namespace scenetest
