/*
 * Destroys scene objects and components, at once or at the end of a frame, and checks when they
 * vanish and which callbacks run on the way. Destroy only marks its target, and the player carries
 * it out at the end of the frame in which it is due; DestroyImmediate acts inside the call. A Ref
 * turns false once its object is destroyed, which lets a test ask about an object that is gone.
 * TakeLog empties the log as it returns it, so a call whose result is ignored drops the set-up
 * callbacks.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "SceneTestSupport.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace scenetest {
namespace {

using engine::Object;
using engine::Ref;
using engine::SceneObject;
using engine::Time;

using DestroyTest = SceneTest;

TEST_F(DestroyTest, DeferredDestroyHappensAtTheEndOfTheFrameImmediateAtOnce) {
  Ref<SceneObject> deferred = SceneObject::Create("deferred");
  Ref<SceneObject> immediate = SceneObject::Create("immediate");
  AddRecorder(deferred.Get(), "D");
  AddRecorder(immediate.Get(), "I");
  TakeLog();

  Object::Destroy(deferred.Get());
  Object::DestroyImmediate(immediate.Get());
  EXPECT_TRUE(deferred);
  EXPECT_FALSE(immediate);
  EXPECT_EQ(TakeLog(), (Log{"I.OnDisable", "I.OnDestroy"}));

  // The marked object still lives through this whole frame, its Start included, before OnDisable
  // and OnDestroy.
  Frame();
  EXPECT_FALSE(deferred);
  EXPECT_EQ(TakeLog(), (Log{"D.Start", "D.Update", "D.LateUpdate", "D.OnDisable", "D.OnDestroy"}));
  EXPECT_EQ(engine::SceneManager::ActiveScene().RootCount(), 0);
}

TEST_F(DestroyTest, DelayedDestroyCountsGameTime) {
  struct Case {
    double timeScale;
    int framesAlive;
  };
  // Each step is 0.1 real seconds against a delay of 0.5 game seconds. At scale 1 the fifth step
  // reaches it, so four frames pass alive; at scale 0.5 a step adds 0.05 and the tenth step
  // reaches it, so nine do.
  for (Case c : {Case{1, 4}, Case{0.5, 9}}) {
    SCOPED_TRACE(c.timeScale);
    Time::SetTimeScale(c.timeScale);
    Ref<SceneObject> object = SceneObject::Create("o");
    Object::Destroy(object.Get(), 0.5);
    for (int frame = 0; frame < c.framesAlive; ++frame) player.Step(0.1);
    EXPECT_TRUE(object);
    player.Step(0.1);
    EXPECT_FALSE(object);
  }
}

TEST_F(DestroyTest, ADestroyCalledFromOnDestroyIsDoneInTheSameFrameWhenDue) {
  Ref<SceneObject> first = SceneObject::Create("first");
  Ref<SceneObject> second = SceneObject::Create("second");
  Ref<SceneObject> later = SceneObject::Create("later");
  Recorder* recorder = AddRecorder(first.Get(), "F");
  AddRecorder(second.Get(), "S");
  AddRecorder(later.Get(), "L");
  // Runs while the frame's destroys are being carried out, so the one for second joins a pass
  // already under way.
  recorder->actions["OnDestroy"] = [&](Recorder&) {
    Object::Destroy(second.Get());
    Object::Destroy(later.Get(), 0.05);
  };
  // Uses up the first frame so that Start stays out of the log compared below.
  Frame();
  Object::Destroy(first.Get());
  TakeLog();
  Frame();
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  EXPECT_TRUE(later) << "not yet due";
  EXPECT_EQ(TakeLog(), (Log{"F.FixedUpdate", "S.FixedUpdate", "L.FixedUpdate", "F.Update",
                            "S.Update", "L.Update", "F.LateUpdate", "S.LateUpdate", "L.LateUpdate",
                            "F.OnDisable", "F.OnDestroy", "S.OnDisable", "S.OnDestroy"}));
  // The 0.05 seconds run out on the third frame from here, which holds only while a Frame() lasts
  // at least a third of that delay and less than half of it.
  Frame();
  Frame();
  EXPECT_TRUE(later);
  Frame();
  EXPECT_FALSE(later);
}

TEST_F(DestroyTest, DestroyingAChildDetachesIt) {
  auto* parent = SceneObject::Create("parent");
  Ref<SceneObject> child = SceneObject::Create("child");
  child->GetTransform()->SetParent(parent->GetTransform());
  Object::DestroyImmediate(child.Get());
  EXPECT_EQ(parent->GetTransform()->ChildCount(), 0);
  EXPECT_EQ(parent->GetTransform()->Find("child"), nullptr);
}

TEST_F(DestroyTest, AComponentCanBeDestroyedButNotTheTransform) {
  auto* object = SceneObject::Create("o");
  Ref<Recorder> recorder = AddRecorder(object, "A");
  TakeLog();
  Object::Destroy(recorder.Get());
  Frame();
  EXPECT_FALSE(recorder);
  EXPECT_EQ(TakeLog(), (Log{"A.Start", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
  EXPECT_EQ(object->GetComponents().size(), 1u);

  for (auto destroy : {&Object::DestroyImmediate}) {
    try {
      destroy(object->GetTransform());
      ADD_FAILURE();
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(),
                   "Cannot destroy the Transform of 'o': destroy the scene object instead.");
    }
  }
  // Throws from the call itself, not later when the frame ends.
  EXPECT_THROW(Object::Destroy(object->GetTransform()), std::logic_error);
  EXPECT_FALSE(object->IsDestroyed());
}

TEST_F(DestroyTest, DestroyingTwiceOrNothingIsHarmless) {
  Ref<SceneObject> object = SceneObject::Create("o");
  AddRecorder(object.Get(), "A");
  TakeLog();
  Object::Destroy(object.Get());
  Object::Destroy(object.Get());
  Object::Destroy(nullptr);
  Object::DestroyImmediate(nullptr);
  Frame();
  Object::DestroyImmediate(object.Get());
  EXPECT_EQ(std::count(log.begin(), log.end(), "A.OnDestroy"), 1);
}

TEST_F(DestroyTest, TheHierarchyIsFrozenWhileBeingDestroyed) {
  auto* object = SceneObject::Create("o");
  auto* other = SceneObject::Create("other");
  Recorder* recorder = AddRecorder(object, "A");
  std::vector<std::string> errors;
  recorder->actions["OnDestroy"] = [&](Recorder& self) {
    // Each attempt has its own try block, so the second still runs after the first has thrown.
    try {
      self.GetSceneObject()->AddComponent<Recorder>();
    } catch (const std::logic_error& e) {
      errors.push_back(e.what());
    }
    try {
      other->GetTransform()->SetParent(self.GetTransform());
    } catch (const std::logic_error& e) {
      errors.push_back(e.what());
    }
  };
  Object::DestroyImmediate(object);
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "Cannot add a component to 'o': it is being destroyed.",
                        "Cannot change the parent of 'other' while it or the new parent is "
                        "being destroyed."}));
  // The refused parent change left other outside the dying hierarchy, so it was not destroyed
  // along with it.
  EXPECT_FALSE(other->IsDestroyed());
}

}  // namespace
}  // namespace scenetest
