/*
 * Checks how a Ref behaves around the destruction of its object: it tests false and equals nullptr
 * once the object is gone, throws when reached through, and still compares by identity. The tests
 * create scene objects, attach Recorders through the harness, destroy an object or a component at
 * once or at the end of a frame, and then look at the handles they kept.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <unordered_set>

#include "SceneTestSupport.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace scenetest {
namespace {

using engine::Behaviour;
using engine::Component;
using engine::Object;
using engine::Ref;
using engine::SceneObject;
using engine::Transform;

using RefTest = SceneTest;

// Fails when the action returns normally. An exception that is not a std::logic_error is not
// caught here and reaches gtest, so a pass needs both the type and the exact text.
void ExpectThrowsWith(const std::function<void()>& action, const std::string& message) {
  try {
    action();
    ADD_FAILURE() << "expected: " << message;
  } catch (const std::logic_error& e) {
    EXPECT_EQ(e.what(), message);
  }
}

TEST_F(RefTest, TestsFalseOnceTheObjectIsDestroyed) {
  Ref<SceneObject> object = SceneObject::Create("o");
  Ref<Transform> transform = object->GetTransform();
  Ref<Recorder> recorder = AddRecorder(object.Get(), "A");
  ASSERT_TRUE(object && transform && recorder);
  EXPECT_FALSE(object == nullptr);

  // Only the scene object is named here; the handles to its transform and recorder turn false
  // because the components go with it.
  Object::DestroyImmediate(object.Get());

  EXPECT_FALSE(object);
  EXPECT_FALSE(transform);
  EXPECT_FALSE(recorder);
  EXPECT_TRUE(object == nullptr);
  EXPECT_EQ(object.Get(), nullptr);
}

TEST_F(RefTest, ReachingThroughADestroyedRefThrowsNamingTheType) {
  Ref<SceneObject> object = SceneObject::Create("o");
  Ref<Recorder> recorder = AddRecorder(object.Get(), "A");
  Object::DestroyImmediate(object.Get());
  ExpectThrowsWith([&] { object->SetActive(true); },
                   "The object of type 'SceneObject' has been destroyed but you are still "
                   "trying to access it.");
  ExpectThrowsWith([&] { (void)recorder->value; },
                   "The object of type 'Recorder' has been destroyed but you are still trying "
                   "to access it.");
  // A Ref that never held an object gets a different message from one whose object was destroyed.
  ExpectThrowsWith([] { Ref<SceneObject>()->SetActive(true); },
                   "Object reference not set to an instance of an object.");
}

TEST_F(RefTest, ADeferredDestroyKeepsTheRefUntilTheEndOfTheFrame) {
  Ref<SceneObject> object = SceneObject::Create("o");
  Object::Destroy(object.Get());
  EXPECT_TRUE(object);
  Frame();
  EXPECT_FALSE(object);
}

TEST_F(RefTest, RemovingAComponentInvalidatesOnlyItsRef) {
  Ref<SceneObject> object = SceneObject::Create("o");
  Ref<Recorder> recorder = AddRecorder(object.Get(), "A");
  Object::DestroyImmediate(recorder.Get());
  EXPECT_FALSE(recorder);
  EXPECT_TRUE(object);
  EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
}

TEST_F(RefTest, ComparesAndHashesByObjectAndCastsDown) {
  auto* object = SceneObject::Create("o");
  Ref<Recorder> recorder = AddRecorder(object, "A");
  Ref<Component> asComponent = recorder;
  Ref<Behaviour> asBehaviour = asComponent.As<Behaviour>();
  EXPECT_TRUE(asBehaviour == recorder);
  EXPECT_FALSE(asComponent.As<Transform>());
  // The transform sits on the same scene object as the recorder, yet compares unequal: identity
  // belongs to the component, not to its owner.
  EXPECT_FALSE(Ref<Component>(object->GetTransform()) == asComponent);

  // Both handles point to the same recorder, so equal hashes and equality fold them into one
  // entry.
  std::unordered_set<Ref<Component>> set{asComponent, Ref<Component>(recorder.Get())};
  EXPECT_EQ(set.size(), 1u);
  Object::DestroyImmediate(object);
  EXPECT_TRUE(asComponent == recorder) << "identity outlives the object";
}

TEST_F(RefTest, ObjectsHaveDistinctInstanceIdsAndComponentsShareTheObjectName) {
  auto* a = SceneObject::Create("a");
  auto* b = SceneObject::Create("b");
  EXPECT_NE(a->InstanceId(), b->InstanceId());
  EXPECT_NE(a->InstanceId(), a->GetTransform()->InstanceId());
  EXPECT_EQ(a->GetTransform()->Name(), "a");
  a->GetTransform()->SetName("renamed");
  EXPECT_EQ(a->Name(), "renamed");
  EXPECT_EQ(a->TypeName(), "SceneObject");
}

}  // namespace
}  // namespace scenetest
