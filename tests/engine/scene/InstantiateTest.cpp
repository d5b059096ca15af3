/*
 * Checks that SceneObject::Instantiate copies a whole object tree with its components, and that
 * the copy shares nothing with the original. The fixture builds an "Enemy" with an active "Weapon"
 * child and an inactive "Off" child, plus a component that refers to another one inside the tree.
 * Each test copies it and compares values, positions and the lifecycle messages the copied
 * recorders logged. The log is emptied before copying, so what it holds afterwards comes from the
 * copy.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "SceneTestSupport.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace scenetest {
namespace {

using engine::Camera;
using engine::CloneMap;
using engine::Object;
using engine::Ref;
using engine::SceneManager;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

// Points at a recorder; copies point at the copied recorder.
class Pointer : public engine::Behaviour {
 public:
  Ref<Recorder> target;
  // Swaps the reference taken over from the original for its counterpart in the copied tree.
  // Without this the copy would go on pointing at the original's weapon.
  void OnCloned(const CloneMap& map) override { target = map.Remap(target); }
};

// Deliberately kept out of the ComponentRegistry, so copying an object that has it must fail.
class Unregistered : public engine::Behaviour {};

class InstantiateTest : public SceneTest {
 protected:
  InstantiateTest() {
    // Copying needs the component type to be registered, so this has to come before any
    // Instantiate.
    engine::ComponentRegistry::RegisterComponent<Pointer>("Pointer");
    original_ = SceneObject::Create("Enemy");
    original_->SetLayer(9);
    original_->SetTag("Boss");
    original_->GetTransform()->SetLocalPosition({3, 4, 0});
    Recorder* top = AddRecorder(original_, "top");
    top->value = 7;
    original_->AddComponent<Camera>()->SetCullingMask(1 << 9);
    child_ = SceneObject::Create("Weapon");
    child_->GetTransform()->SetParent(original_->GetTransform());
    // Set after parenting, so the value is relative to the enemy: the weapon stands at (4, 4, 0)
    // in the world.
    child_->GetTransform()->SetLocalPosition({1, 0, 0});
    weapon_ = AddRecorder(child_, "weapon");
    original_->AddComponent<Pointer>()->target = weapon_;
    auto* off = SceneObject::Create("Off");
    off->GetTransform()->SetParent(original_->GetTransform());
    // Deactivated before its recorder is added, so that recorder never wakes and "off" appears in
    // no expected log.
    off->SetActive(false);
    AddRecorder(off, "off");
    // Drops the Awake and OnEnable lines caused by building the original.
    TakeLog();
  }

  SceneObject* original_;
  SceneObject* child_;
  Recorder* weapon_;
};

TEST_F(InstantiateTest, CopiesTheHierarchyWithItsComponents) {
  SceneObject* copy = SceneObject::Instantiate(*original_);

  EXPECT_EQ(copy->Name(), "Enemy(Clone)");
  EXPECT_EQ(copy->Layer(), 9);
  EXPECT_EQ(copy->Tag(), "Boss");
  EXPECT_EQ(copy->GetComponent<Recorder>()->value, 7);
  EXPECT_EQ(copy->GetComponent<Camera>()->CullingMask(), 1 << 9);
  ASSERT_EQ(copy->GetTransform()->ChildCount(), 2);
  Transform* weaponCopy = copy->GetTransform()->Find("Weapon");
  ASSERT_NE(weaponCopy, nullptr);
  EXPECT_EQ(weaponCopy->LocalPosition(), (Vector3{1, 0, 0}));
  EXPECT_EQ(copy->GetTransform()->Position(), (Vector3{3, 4, 0}));
  EXPECT_FALSE(copy->GetTransform()->Find("Off")->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(SceneManager::ActiveScene().GetRootObjects().back(), copy);
  EXPECT_EQ(copy->GetComponent<Pointer>()->target.Get(),
            weaponCopy->GetSceneObject()->GetComponent<Recorder>())
      << "references inside the copy point at the copies";
  EXPECT_EQ(TakeLog(), (Log{"top.Awake", "top.OnEnable", "weapon.Awake", "weapon.OnEnable"}));
}

TEST_F(InstantiateTest, TheCopyIsIndependentOfTheOriginal) {
  // Held as a Ref because the test checks that it turns false once the copy is destroyed.
  Ref<SceneObject> copy = SceneObject::Instantiate(*original_);
  copy->GetComponent<Recorder>()->value = 99;
  copy->GetTransform()->Find("Weapon")->SetLocalPosition({5, 5, 5});
  EXPECT_EQ(original_->GetComponent<Recorder>()->value, 7);
  EXPECT_EQ(child_->GetTransform()->LocalPosition(), (Vector3{1, 0, 0}));
  EXPECT_NE(copy->GetComponent<Recorder>()->InstanceId(),
            original_->GetComponent<Recorder>()->InstanceId());

  Object::DestroyImmediate(copy.Get());
  EXPECT_FALSE(copy);
  EXPECT_EQ(original_->GetTransform()->ChildCount(), 2);
  EXPECT_EQ(original_->GetComponent<Pointer>()->target.Get(), weapon_);
}

// With the parent at (100, 0, 0), the local copy keeps (3, 4, 0) as its offset and so stands at
// (103, 4, 0). The world copy stays at (3, 4, 0), which makes its offset (-97, 4, 0).
TEST_F(InstantiateTest, UnderAParentTheCopyKeepsLocalOrWorldValues) {
  Transform* parent = SceneObject::Create("Parent")->GetTransform();
  parent->SetLocalPosition({100, 0, 0});
  SceneObject* local = SceneObject::Instantiate(*original_, parent);
  SceneObject* world = SceneObject::Instantiate(*original_, parent, true);
  EXPECT_EQ(local->GetTransform()->Parent(), parent);
  EXPECT_EQ(local->GetTransform()->LocalPosition(), (Vector3{3, 4, 0}));
  EXPECT_EQ(world->GetTransform()->Position(), (Vector3{3, 4, 0}));
}

TEST_F(InstantiateTest, AnInactiveCopyWaitsForActivation) {
  original_->SetActive(false);
  // Deactivating the original logged its OnDisable messages; they must not be mistaken for
  // messages from the copy.
  TakeLog();
  SceneObject* copy = SceneObject::Instantiate(*original_);
  EXPECT_TRUE(TakeLog().empty());
  copy->SetActive(true);
  // Awake was held back, not skipped: it comes with the first activation. "Off" has its own
  // inactive flag and stays silent.
  EXPECT_EQ(TakeLog(), (Log{"top.Awake", "top.OnEnable", "weapon.Awake", "weapon.OnEnable"}));
}

TEST_F(InstantiateTest, AComponentThatCannotBeCopiedFailsTheWholeCopy) {
  // Placed on the child, so the failure comes from deeper in the tree than the object being
  // copied.
  child_->AddComponent<Unregistered>();
  size_t roots = SceneManager::ActiveScene().RootCount();
  try {
    SceneObject::Instantiate(*original_);
    ADD_FAILURE();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(),
                 "The component type 'Unregistered' cannot be copied: register it with the "
                 "ComponentRegistry.");
  }
  // A failed copy leaves no half-built root in the scene, and none of its recorders woke up.
  EXPECT_EQ(SceneManager::ActiveScene().RootCount(), roots);
  EXPECT_TRUE(TakeLog().empty());
}

}  // namespace
}  // namespace scenetest
