/*
 * Runs coroutines over the frames of a player and checks on which frame each goes on and what ends
 * it. A behaviour's StartTask runs the body up to its first unfinished wait, and later steps of
 * the player resume it when that wait is over. The small coroutines here write lines stamped with
 * the frame count, so a test compares one log against the expected frames. Table tests build a new
 * harness per case, because the expected stamps count from frame 0.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "SceneTestSupport.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/FrameTask.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WaitForEndOfFrame.h"
#include "engine/scene/WaitForNextFrame.h"
#include "engine/scene/WaitForSeconds.h"
#include "engine/scene/WaitForSecondsRealtime.h"
#include "engine/scene/WaitUntil.h"
#include "engine/scene/WaitWhile.h"

namespace scenetest {
namespace {

using engine::AsyncOperation;
using engine::FrameTask;
using engine::Object;
using engine::PlayerPhase;
using engine::SceneObject;
using engine::Time;
using engine::WaitInstruction;

// An operation the test completes by hand.
class ManualOperation : public AsyncOperation {
 public:
  void Finish() { Complete(); }
  void Report(float progress) { SetProgress(progress); }
};

// Frame 0 is the time before the first Step, so "@0" marks a line written while StartTask itself
// was running.
std::string Stamp(const std::string& what) {
  return what + "@" + std::to_string(Time::FrameCount());
}

// Takes the wait as a shared pointer by value: the copy in the coroutine frame keeps the
// instruction alive while the task is suspended on it, after the caller's own pointer has gone.
FrameTask WaitOn(Log* log, std::shared_ptr<WaitInstruction> wait) {
  log->push_back(Stamp("begin"));
  co_await *wait;
  log->push_back(Stamp("end"));
}

class FrameTaskTest : public SceneTest {
 protected:
  // Creating the host already logs its Awake and OnEnable, so a test that compares the whole log
  // has to expect them or call TakeLog first.
  FrameTaskTest() { host_ = AddRecorder(SceneObject::Create("host"), "H"); }

  void Frames(int count, double length = 0.1) {
    for (int i = 0; i < count; ++i) player.Step(length);
  }

  Recorder* host_;
};

TEST(FrameTaskWaits, EveryWaitResumesOnItsExactFrame) {
  struct Case {
    std::string name;
    std::function<std::shared_ptr<WaitInstruction>(bool& flag)> wait;
    double timeScale;
    // The hook below first runs in frame 1, which is why 0 never matches.
    int setFlagInFrame;  // 0: never
    std::string expectedEnd;
  };
  // Steps last 0.1 seconds. Half a second of game time therefore ends on frame 5 at scale 1, but
  // on frame 10 at scale 0.5, where a step adds only 0.05; the real-time wait ignores the scale
  // and ends on frame 5 again. At scale 0 game time stands still, so even 0.1 seconds do not pass.
  std::vector<Case> cases = {
      {"next frame", [](bool&) { return std::make_shared<engine::WaitForNextFrame>(); }, 1, 0,
       "end@1"},
      {"seconds of game time", [](bool&) { return std::make_shared<engine::WaitForSeconds>(0.5); },
       1, 0, "end@5"},
      {"seconds at half speed", [](bool&) { return std::make_shared<engine::WaitForSeconds>(0.5); },
       0.5, 0, "end@10"},
      {"real seconds ignore the time scale",
       [](bool&) { return std::make_shared<engine::WaitForSecondsRealtime>(0.5); }, 0.5, 0,
       "end@5"},
      {"seconds while time stands still",
       [](bool&) { return std::make_shared<engine::WaitForSeconds>(0.1); }, 0, 0, ""},
      {"end of frame", [](bool&) { return std::make_shared<engine::WaitForEndOfFrame>(); }, 1, 0,
       "end@1"},
      {"until a condition",
       [](bool& flag) { return std::make_shared<engine::WaitUntil>([&flag] { return flag; }); }, 1,
       3, "end@3"},
      {"while a condition",
       [](bool& flag) { return std::make_shared<engine::WaitWhile>([&flag] { return !flag; }); }, 1,
       4, "end@4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneHarness harness;
    auto* owner = harness.AddRecorder(SceneObject::Create("host"), "H");
    Time::SetTimeScale(c.timeScale);
    bool flag = false;
    Log taskLog;
    // Sets the flag in the Input phase, ahead of the point where waits are checked, so a condition
    // turning true in frame 3 resumes its task in frame 3 and not in frame 4.
    harness.player.AddHook(PlayerPhase::Input, [&] {
      if (Time::FrameCount() == c.setFlagInFrame) flag = true;
    });
    owner->StartTask(WaitOn(&taskLog, c.wait(flag)));
    for (int i = 0; i < 12; ++i) harness.player.Step(0.1);
    Log expected{"begin@0"};
    if (!c.expectedEnd.empty()) expected.push_back(c.expectedEnd);
    EXPECT_EQ(taskLog, expected);
  }
}

// The name is taken by value because the body still reads it after suspending, when a caller's
// temporary would be gone. With 0 frames the loop is skipped and the task ends without suspending.
FrameTask Steps(Log* log, std::string name, int frames) {
  log->push_back(Stamp(name + " begin"));
  for (int i = 0; i < frames; ++i) co_await engine::WaitForNextFrame();
  log->push_back(Stamp(name + " end"));
}

TEST_F(FrameTaskTest, ATaskStartedDuringUpdateResumesTheNextFrame) {
  Log taskLog;
  host_->actions["Update"] = [&taskLog](Recorder& self) {
    if (Time::FrameCount() == 2) self.StartTask(Steps(&taskLog, "t", 1));
  };
  Frames(4);
  EXPECT_EQ(taskLog, (Log{"t begin@2", "t end@3"}));
}

// The second wait begins during the end of a frame and must last until the end of the next one,
// not be satisfied by the one in progress.
FrameTask EndOfFrameTwice(Log* log) {
  co_await engine::WaitForEndOfFrame();
  log->push_back(Stamp("first"));
  co_await engine::WaitForEndOfFrame();
  log->push_back(Stamp("second"));
}

TEST_F(FrameTaskTest, EndOfFrameComesAfterRenderingEveryFrame) {
  player.AddHook(PlayerPhase::Render, [this] { log.push_back(Stamp("render")); });
  host_->StartTask(EndOfFrameTwice(&log));
  Frame();
  Frame();
  EXPECT_EQ(log,
            (Log{"H.Awake", "H.OnEnable", "H.Start", "H.Update", "H.LateUpdate", "render@1",
                 "first@1", "H.FixedUpdate", "H.Update", "H.LateUpdate", "render@2", "second@2"}));
}

TEST_F(FrameTaskTest, AnObjectDestroyedAtTheEndOfTheFrameStillReachesTheEndOfThatFrame) {
  host_->StartTask(EndOfFrameTwice(&log));
  host_->actions["Update"] = [](Recorder& self) { Object::Destroy(self.GetSceneObject()); };
  TakeLog();
  Frame();
  EXPECT_EQ(log,
            (Log{"H.Start", "H.Update", "H.LateUpdate", "first@1", "H.OnDisable", "H.OnDestroy"}));
}

TEST_F(FrameTaskTest, AnOperationDoneAlreadyDoesNotStopTheTask) {
  auto done = std::make_shared<ManualOperation>();
  done->Finish();
  Log taskLog;
  host_->StartTask(WaitOn(&taskLog, done));
  EXPECT_EQ(taskLog, (Log{"begin@0", "end@0"}));
}

TEST_F(FrameTaskTest, AnOperationResumesItsTaskInTheFrameItCompletes) {
  auto operation = std::make_shared<ManualOperation>();
  int callbacks = 0;
  operation->OnCompleted([&](AsyncOperation& completed) {
    EXPECT_EQ(&completed, operation.get());
    ++callbacks;
  });
  player.AddHook(PlayerPhase::Input, [&] {
    if (Time::FrameCount() == 2) operation->Report(0.5f);
    if (Time::FrameCount() == 3) operation->Finish();
  });
  Log taskLog;
  host_->StartTask(WaitOn(&taskLog, operation));
  Frames(2);
  EXPECT_EQ(operation->Progress(), 0.5f);
  Frames(2);
  EXPECT_EQ(taskLog, (Log{"begin@0", "end@3"}));
  EXPECT_EQ(callbacks, 1);
  operation->Finish();
  operation->OnCompleted([&](AsyncOperation&) { ++callbacks; });
  EXPECT_EQ(callbacks, 2) << "a late callback runs at once, a second Complete does nothing";
}

// What the await does depends on the task passed in: one already started is merely waited for, one
// not yet started is run as part of this task.
FrameTask AwaitTask(Log* log, FrameTask other) {
  log->push_back(Stamp("outer begin"));
  co_await other;
  log->push_back(Stamp("outer end"));
}

TEST_F(FrameTaskTest, AwaitingAStartedTaskWaitsForItsEnd) {
  auto* other = AddRecorder(SceneObject::Create("other"), "O");
  FrameTask inner = other->StartTask(Steps(&log, "inner", 3));
  host_->StartTask(AwaitTask(&log, inner));
  TakeLog();
  Frames(4);
  // Recorder callbacks carry no '@', so this leaves just the stamped task lines.
  std::erase_if(log, [](const std::string& line) { return line.find('@') == std::string::npos; });
  EXPECT_EQ(log, (Log{"inner end@3", "outer end@3"}));
  EXPECT_TRUE(inner.IsDone());
}

TEST_F(FrameTaskTest, AwaitingAnUnstartedTaskRunsItInline) {
  // Steps is called before AwaitTask can run, yet its begin line comes second, since calling such
  // a coroutine only creates it; the body waits for StartTask or co_await.
  FrameTask outer = host_->StartTask(AwaitTask(&log, Steps(&log, "inner", 2)));
  std::erase_if(log, [](const std::string& line) { return line.find('@') == std::string::npos; });
  EXPECT_EQ(log, (Log{"outer begin@0", "inner begin@0"}));
  Frames(3);
  std::erase_if(log, [](const std::string& line) { return line.find('@') == std::string::npos; });
  EXPECT_EQ(log, (Log{"outer begin@0", "inner begin@0", "inner end@2", "outer end@2"}));
  EXPECT_TRUE(outer.IsDone());
}

TEST_F(FrameTaskTest, AwaitingATaskThatEndsAtOnceGoesOnAtOnce) {
  Log taskLog;
  host_->StartTask(AwaitTask(&taskLog, Steps(&taskLog, "inner", 0)));
  EXPECT_EQ(taskLog, (Log{"outer begin@0", "inner begin@0", "inner end@0", "outer end@0"}));
}

// Holds a share of the resource in its coroutine frame, so the use count tells whether that frame
// still exists.
FrameTask Forever(Log* log, std::shared_ptr<int> resource) {
  for (;;) {
    co_await engine::WaitForNextFrame();
    log->push_back(Stamp("tick " + std::to_string(*resource)));
  }
}

struct StopCase {
  std::string name;
  std::function<void(Recorder& owner, FrameTask& task)> stop;
  // Lines logged in all, with one step before the stop and two after it. A stop that works at once
  // leaves 1; a deferred destroy lets the next frame run to its end, which adds a second.
  size_t ticks = 1;
};

TEST(FrameTaskEnds, TasksEndWhenStoppedDeactivatedOrDestroyed) {
  std::vector<StopCase> cases = {
      {"StopTask", [](Recorder& owner, FrameTask& task) { owner.StopTask(task); }},
      {"StopAllTasks", [](Recorder& owner, FrameTask&) { owner.StopAllTasks(); }},
      {"object deactivated",
       [](Recorder& owner, FrameTask&) { owner.GetSceneObject()->SetActive(false); }},
      {"parent deactivated",
       [](Recorder& owner, FrameTask&) {
         owner.GetTransform()->Parent()->GetSceneObject()->SetActive(false);
       }},
      {"behaviour destroyed",
       [](Recorder& owner, FrameTask&) { Object::DestroyImmediate(&owner); }},
      {"object destroyed at the end of the frame",
       [](Recorder& owner, FrameTask&) { Object::Destroy(owner.GetSceneObject()); }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneHarness harness;
    auto* parent = SceneObject::Create("parent");
    auto* object = SceneObject::Create("o");
    object->GetTransform()->SetParent(parent->GetTransform());
    auto* owner = harness.AddRecorder(object, "O");
    auto resource = std::make_shared<int>(1);
    Log taskLog;
    FrameTask task = owner->StartTask(Forever(&taskLog, resource));
    harness.player.Step(0.1);
    c.stop(*owner, task);
    harness.player.Step(0.1);
    harness.player.Step(0.1);
    EXPECT_EQ(taskLog.size(), c.ticks);
    EXPECT_EQ(taskLog.front(), "tick 1@1");
    EXPECT_TRUE(task.IsDone());
    EXPECT_EQ(task.Owner(), nullptr);
    // task is still in scope, so a handle kept by the caller does not keep the coroutine's
    // arguments alive; the one owner left is the test's own pointer.
    EXPECT_EQ(resource.use_count(), 1) << "the coroutine frame is freed";
  }
}

TEST_F(FrameTaskTest, DisablingTheBehaviourDoesNotStopItsTasks) {
  Log taskLog;
  host_->StartTask(Steps(&taskLog, "t", 2));
  host_->SetEnabled(false);
  Frames(2);
  EXPECT_EQ(taskLog, (Log{"t begin@0", "t end@2"}));
}

TEST_F(FrameTaskTest, ATaskStartedOnAnInactiveObjectIsRefused) {
  host_->GetSceneObject()->SetActive(false);
  Log taskLog;
  try {
    host_->StartTask(Steps(&taskLog, "t", 1));
    ADD_FAILURE();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(),
                 "The frame task could not be started because the scene object 'host' is "
                 "inactive.");
  }
  EXPECT_TRUE(taskLog.empty());
}

TEST_F(FrameTaskTest, EmptyAndRestartedTasksAreRefused) {
  EXPECT_THROW(host_->StartTask(FrameTask()), std::logic_error);
  Log taskLog;
  FrameTask task = host_->StartTask(Steps(&taskLog, "t", 1));
  EXPECT_THROW(host_->StartTask(task), std::logic_error);
}

FrameTask Failing(Log* log) {
  co_await engine::WaitForNextFrame();
  log->push_back(Stamp("about to fail"));
  throw std::runtime_error("task failed");
}

FrameTask AwaitEmpty() { co_await FrameTask(); }

TEST_F(FrameTaskTest, AnExceptionEndsOnlyThatTaskAndIsReported) {
  Log taskLog;
  FrameTask failing = host_->StartTask(Failing(&taskLog));
  FrameTask healthy = host_->StartTask(Steps(&taskLog, "healthy", 2));
  FrameTask empty = host_->StartTask(AwaitEmpty());
  Frames(3);
  EXPECT_EQ(taskLog, (Log{"healthy begin@0", "about to fail@1", "healthy end@2"}));
  // The empty wait fails inside StartTask in frame 0 and is reported first, though its task was
  // started last; the other failure follows in frame 1.
  EXPECT_EQ(console.Texts(engine::LogSeverity::Error),
            (std::vector<std::string>{"Cannot wait on an empty frame task.", "task failed"}));
  EXPECT_TRUE(failing.IsDone());
  EXPECT_TRUE(empty.IsDone());
}

// A coroutine may only be destroyed while suspended, so the body runs on after its owner is
// destroyed and is ended at the next co_await. It must not touch owner after the destroy.
FrameTask DestroyOwnObject(Log* log, Recorder* owner) {
  co_await engine::WaitForNextFrame();
  Object::DestroyImmediate(owner->GetSceneObject());
  log->push_back("still running after the destroy");
  co_await engine::WaitForNextFrame();
  log->push_back("never");
}

TEST_F(FrameTaskTest, ATaskDestroyingItsOwnObjectEndsAtItsNextWait) {
  Log taskLog;
  FrameTask task = host_->StartTask(DestroyOwnObject(&taskLog, host_));
  Frames(3);
  EXPECT_EQ(taskLog, (Log{"still running after the destroy"}));
  EXPECT_TRUE(task.IsDone());
}

// Takes the address of the handle because the handle does not exist until StartTask returns; the
// first wait puts the read of *self after that assignment.
FrameTask StopSelf(Log* log, Recorder* owner, FrameTask* self) {
  co_await engine::WaitForNextFrame();
  owner->StopTask(*self);
  log->push_back("after stop");
  co_await engine::WaitForNextFrame();
  log->push_back("never");
}

TEST_F(FrameTaskTest, ATaskStoppingItselfEndsAtItsNextWait) {
  Log taskLog;
  FrameTask task;
  task = host_->StartTask(StopSelf(&taskLog, host_, &task));
  Frames(3);
  EXPECT_EQ(taskLog, (Log{"after stop"}));
  EXPECT_TRUE(task.IsDone());
}

TEST_F(FrameTaskTest, StoppingAnOuterTaskStopsItsInlineTaskButNotAwaitedOnes) {
  auto* other = AddRecorder(SceneObject::Create("other"), "O");
  Log taskLog;
  FrameTask separate = other->StartTask(Steps(&taskLog, "separate", 2));
  FrameTask waitsOnSeparate = host_->StartTask(AwaitTask(&taskLog, separate));
  // This inner task is handed over unstarted, so it belongs to the outer one and stops with it,
  // while separate was started by another behaviour and runs to its end.
  FrameTask inlineOuter = host_->StartTask(AwaitTask(&taskLog, Steps(&taskLog, "inline", 2)));
  host_->StopTask(waitsOnSeparate);
  host_->StopTask(inlineOuter);
  Frames(3);
  EXPECT_EQ(taskLog, (Log{"separate begin@0", "outer begin@0", "outer begin@0", "inline begin@0",
                          "separate end@2"}));
}

TEST_F(FrameTaskTest, ATaskWaitingOnADestroyedBehavioursTaskGoesOn) {
  auto* other = AddRecorder(SceneObject::Create("other"), "O");
  Log taskLog;
  FrameTask inner = other->StartTask(Steps(&taskLog, "inner", 5));
  host_->StartTask(AwaitTask(&taskLog, inner));
  Frames(1);
  Object::DestroyImmediate(other->GetSceneObject());
  Frames(1);
  // inner would have ended on frame 5; its destruction counts as its end, so the outer task
  // resumes on the next frame with no "inner end" line.
  EXPECT_EQ(taskLog, (Log{"inner begin@0", "outer begin@0", "outer end@2"}));
}

}  // namespace
}  // namespace scenetest
