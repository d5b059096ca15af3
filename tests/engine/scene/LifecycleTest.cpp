/*
 * Pins down the order in which behaviours receive their lifecycle messages. Recorders write
 * "label.Message" lines into a shared log, and a test drives frames, activation and destruction,
 * then compares the log with the expected sequence. Recorder actions, keyed by message name, let a
 * test destroy, disable or add things from inside a callback. Scenarios that differ only in steps
 * and expected log sit in one table; the separate tests cover subtrees, exceptions, pause and
 * quit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "SceneTestSupport.h"
#include "engine/scene/Transform.h"

namespace scenetest {
namespace {

using engine::Object;
using engine::Ref;
using engine::SceneObject;

using LifecycleTest = SceneTest;

// One row of the table: run acts on a fresh harness, and expected is the log it must leave. Lines
// removed with TakeLog during run are not compared.
struct LifecycleCase {
  std::string name;
  std::function<void(SceneHarness&)> run;
  Log expected;
};

TEST(LifecycleOrder, FollowsTheEngineOrderInEveryScenario) {
  std::vector<LifecycleCase> cases = {
      {"created active",
       [](SceneHarness& t) {
         auto* object = SceneObject::Create("o");
         t.AddRecorder(object, "A");
         // The first frame has no FixedUpdate, because physics steps come before Start within a
         // frame and skip behaviours that have not started. The second frame has one.
         t.Frame();
         t.Frame();
         Object::DestroyImmediate(object);
       },
       {"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "A.FixedUpdate", "A.Update",
        "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}},
      {"created inactive, then activated",
       [](SceneHarness& t) {
         auto* object = SceneObject::Create("o");
         // Must come before the recorder is added, since adding to an active object runs Awake at
         // once.
         object->SetActive(false);
         t.AddRecorder(object, "A");
         t.Frame();
         t.log.push_back("activate");
         object->SetActive(true);
         t.Frame();
       },
       {"activate", "A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}},
      {"never activated: no messages at all, not even on destroy",
       [](SceneHarness& t) {
         auto* object = SceneObject::Create("o");
         object->SetActive(false);
         t.AddRecorder(object, "A");
         t.Frame();
         // OnDestroy is paired with Awake, so an object that never woke is destroyed without a
         // message.
         Object::DestroyImmediate(object);
       },
       {}},
      {"parent deactivated and reactivated",
       [](SceneHarness& t) {
         auto* parent = SceneObject::Create("p");
         auto* child = SceneObject::Create("c");
         child->GetTransform()->SetParent(parent->GetTransform());
         t.AddRecorder(child, "C");
         t.Frame();
         parent->SetActive(false);
         t.Frame();
         t.log.push_back("reactivate");
         // OnEnable runs again, but Awake and Start happen once in a lifetime. The frame after
         // reactivation is expected to bring Update and LateUpdate without a FixedUpdate.
         parent->SetActive(true);
         t.Frame();
       },
       {"C.Awake", "C.OnEnable", "C.Start", "C.Update", "C.LateUpdate", "C.OnDisable", "reactivate",
        "C.OnEnable", "C.Update", "C.LateUpdate"}},
      {"disabled component: awake only until enabled",
       [](SceneHarness& t) {
         auto* object = SceneObject::Create("o");
         // Awake depends on the object being active, not on the component being enabled, so it
         // runs here while OnEnable and Start wait.
         auto* recorder = t.AddRecorder(object, "A", false);
         t.Frame();
         t.log.push_back("enable");
         recorder->SetEnabled(true);
         t.Frame();
         recorder->SetEnabled(false);
         t.Frame();
       },
       {"A.Awake", "enable", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "A.OnDisable"}},
      {"destroyed mid-frame: lives to the end of the frame",
       [](SceneHarness& t) {
         auto* object = SceneObject::Create("o");
         auto* recorder = t.AddRecorder(object, "A");
         t.Frame();
         recorder->actions["Update"] = [](Recorder& self) {
           // Destroy only marks the object: LateUpdate still runs in this frame, and OnDisable and
           // OnDestroy follow at its end. The extra frame shows that nothing comes later.
           Object::Destroy(self.GetSceneObject());
         };
         t.Frame();
         t.Frame();
       },
       {"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "A.FixedUpdate", "A.Update",
        "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}},
      {"destroyed immediately by another behaviour mid-frame: no more calls",
       [](SceneHarness& t) {
         auto* first = t.AddRecorder(SceneObject::Create("a"), "A");
         auto* second = t.AddRecorder(SceneObject::Create("b"), "B");
         t.Frame();
         t.TakeLog();
         Ref<SceneObject> victim = second->GetSceneObject();
         // B already had its FixedUpdate in this frame. It is then destroyed in the middle of A's
         // Update, so its own Update and LateUpdate must be left out although it was alive when
         // the frame began.
         first->actions["Update"] = [victim](Recorder&) { Object::DestroyImmediate(victim.Get()); };
         t.Frame();
       },
       {"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.OnDisable", "B.OnDestroy",
        "A.LateUpdate"}},
      {"added during Update: created at once, started next frame",
       [](SceneHarness& t) {
         auto* first = t.AddRecorder(SceneObject::Create("a"), "A");
         t.Frame();
         t.TakeLog();
         first->actions["Update"] = [&t, added = false](Recorder&) mutable {
           // The flag lives in the lambda and lets only the first Update add B; the second frame
           // would otherwise add another. B wakes during the call but waits a frame for Start.
           if (!std::exchange(added, true)) t.AddRecorder(SceneObject::Create("b"), "B");
         };
         t.Frame();
         t.Frame();
       },
       {"A.FixedUpdate", "A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate", "A.FixedUpdate",
        "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}},
      {"destroyed before the first frame, at once or by another's Start: never started",
       [](SceneHarness& t) {
         Recorder* first = t.AddRecorder(SceneObject::Create("a"), "A");
         Recorder* gone = t.AddRecorder(SceneObject::Create("b"), "B");
         Recorder* victim = t.AddRecorder(SceneObject::Create("c"), "C");
         t.AddRecorder(SceneObject::Create("d"), "D");
         t.TakeLog();
         // Destroyed between Awake and the first frame, so it gets OnDisable and OnDestroy but no
         // Start.
         Object::DestroyImmediate(gone->GetSceneObject());
         Ref<SceneObject> victimObject = victim->GetSceneObject();
         first->actions["Start"] = [victimObject](Recorder&) {
           // Removes C while the Start pass is still running. C must be skipped, and D, which
           // comes after it, must still be started.
           Object::DestroyImmediate(victimObject.Get());
         };
         t.Frame();
       },
       {"B.OnDisable", "B.OnDestroy", "A.Start", "C.OnDisable", "C.OnDestroy", "D.Start",
        "A.Update", "D.Update", "A.LateUpdate", "D.LateUpdate"}},
      {"disabled in OnEnable: never started",
       [](SceneHarness& t) {
         auto* object = SceneObject::Create("o");
         // Built by hand because OnEnable runs inside AddComponent, so the action has to be in
         // place before the component is added.
         auto recorder = std::make_unique<Recorder>();
         recorder->log = &t.log;
         recorder->label = "A";
         recorder->actions["OnEnable"] = [](Recorder& self) { self.SetEnabled(false); };
         object->AddComponent(std::move(recorder));
         t.Frame();
       },
       {"A.Awake", "A.OnEnable", "A.OnDisable"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new harness for each case gives it an empty log and keeps objects of earlier cases out.
    SceneHarness harness;
    c.run(harness);
    EXPECT_EQ(harness.log, c.expected);
  }
}

TEST_F(LifecycleTest, DestroyingAParentDisablesThenDestroysTheWholeSubtree) {
  auto* parent = SceneObject::Create("p");
  auto* child = SceneObject::Create("c");
  child->GetTransform()->SetParent(parent->GetTransform());
  AddRecorder(parent, "P");
  AddRecorder(child, "C");
  TakeLog();
  Ref<SceneObject> childRef = child;
  Object::DestroyImmediate(parent);
  // The whole subtree is disabled before anything in it is destroyed, parent first in both passes.
  // During OnDestroy no part of the subtree is still enabled.
  EXPECT_EQ(TakeLog(), (Log{"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
  EXPECT_FALSE(childRef);
}

// The exception costs A only the rest of that Update: B still gets its Update, and A itself still
// gets LateUpdate in the same frame.
TEST_F(LifecycleTest, AnExceptionInUpdateIsReportedAndTheFrameGoesOn) {
  auto* failing = AddRecorder(SceneObject::Create("a"), "A");
  AddRecorder(SceneObject::Create("b"), "B");
  failing->actions["Update"] = [](Recorder&) { throw std::runtime_error("update failed"); };
  Frame();
  EXPECT_EQ(console.Texts(engine::LogSeverity::Error), (std::vector<std::string>{"update failed"}));
  EXPECT_EQ(std::count(log.begin(), log.end(), "B.Update"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "A.LateUpdate"), 1);
}

TEST_F(LifecycleTest, ABehaviourDestroyingItsOwnObjectInUpdateIsSafe) {
  auto* recorder = AddRecorder(SceneObject::Create("o"), "A");
  recorder->actions["Update"] = [](Recorder& self) {
    // Unlike Destroy, this takes effect inside the call, so no LateUpdate follows. The second
    // frame checks that nothing still calls the removed behaviour.
    Object::DestroyImmediate(self.GetSceneObject());
  };
  Frame();
  Frame();
  EXPECT_EQ(log,
            (Log{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.OnDisable", "A.OnDestroy"}));
}

// A is active and enabled, B is disabled, and C sits on an inactive object. The repeated
// Pause(true) changes nothing, so only one A.Pause is logged. On quitting, B gets OnDestroy
// because it woke, but no OnDisable because it was never enabled; C never woke and gets nothing.
TEST_F(LifecycleTest, PauseAndQuitReachActiveEnabledBehavioursOnly) {
  AddRecorder(SceneObject::Create("a"), "A");
  AddRecorder(SceneObject::Create("b"), "B", false);
  auto* hidden = SceneObject::Create("c");
  hidden->SetActive(false);
  AddRecorder(hidden, "C");
  TakeLog();
  player.Pause(true);
  player.Pause(true);
  player.Pause(false);
  player.Quit();
  EXPECT_EQ(TakeLog(),
            (Log{"A.Pause", "A.Resume", "A.Quit", "A.OnDisable", "A.OnDestroy", "B.OnDestroy"}));
  EXPECT_TRUE(player.HasQuit());
  // After quitting, a frame sends no messages; the log was emptied by the TakeLog above.
  Frame();
  EXPECT_TRUE(log.empty());
}

TEST_F(LifecycleTest, QuitDuringAFrameWaitsForTheFrameToEnd) {
  auto* recorder = AddRecorder(SceneObject::Create("a"), "A");
  // The request is kept until the frame is over, so LateUpdate still runs before Quit and the
  // teardown.
  recorder->actions["Update"] = [this](Recorder&) { player.Quit(); };
  TakeLog();
  Frame();
  EXPECT_EQ(TakeLog(),
            (Log{"A.Start", "A.Update", "A.LateUpdate", "A.Quit", "A.OnDisable", "A.OnDestroy"}));
}

}  // namespace
}  // namespace scenetest
