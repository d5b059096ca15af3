/*
 * Checks the Player's frame loop: how frame lengths turn into game time and physics steps, and in
 * which order the parts of a frame run. Time values are read through the static Time class after
 * stepping by a given length, by the target frame rate or by an installed clock. Order is checked
 * with a shared log that recorders, hooks and coroutine tasks write to. Failures inside a frame
 * are expected on the console, while bad calls made from outside throw to the caller.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "SceneTestSupport.h"
#include "engine/core/Clock.h"
#include "engine/platform/Application.h"
#include "engine/scene/FrameTask.h"
#include "engine/scene/WaitForEndOfFrame.h"
#include "engine/scene/WaitForNextFrame.h"

namespace scenetest {
namespace {

using engine::Player;
using engine::PlayerClock;
using engine::PlayerPhase;
using engine::SceneObject;
using engine::Time;

using PlayerTest = SceneTest;

// Counts physics steps and checks the step each one sees.
class Physics : public engine::Behaviour {
 public:
  int steps = 0;
  double seenDeltaTime = 0;

 protected:
  void FixedUpdate() override {
    ++steps;
    // Inside a physics step DeltaTime is the fixed step, not the length of the frame; the test
    // relies on reading it here.
    seenDeltaTime = Time::DeltaTime();
  }
};

TEST(FixedSteps, FollowScaledCappedGameTime) {
  struct Case {
    std::string name;
    double frameLength;
    double timeScale;
    int frames;
    int expectedSteps;
    double expectedGameTime;
  };
  // Steps are scaled game time divided by the 0.02 step: four frames of 0.1 at half speed give
  // 0.2, so 10 steps. The 30 second stall is cut to a third of a second, which holds 16 whole
  // steps.
  std::vector<Case> cases = {
      {"one step per frame", 0.02, 1, 10, 10, 0.2},
      {"several steps per frame", 0.05, 1, 4, 10, 0.2},
      {"half speed", 0.1, 0.5, 4, 10, 0.2},
      {"short frames share steps", 0.01, 1, 10, 5, 0.1},
      {"a stall is capped", 30.0, 1, 1, 16, 1.0 / 3.0},
      {"paused time", 0.1, 0, 5, 0, 0},
      {"double speed", 0.1, 2, 3, 30, 0.6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Player player;
    Time::SetTimeScale(c.timeScale);
    auto* physics = SceneObject::Create("physics")->AddComponent<Physics>();
    player.Step(0);  // Start: physics steps begin with the next frame
    for (int frame = 0; frame < c.frames; ++frame) player.Step(c.frameLength);
    EXPECT_EQ(physics->steps, c.expectedSteps);
    EXPECT_NEAR(Time::GameTime(), c.expectedGameTime, 1e-9);
    // Without a step the recorded value is still its initial 0, so there is nothing to compare.
    if (c.expectedSteps > 0) {
      EXPECT_EQ(physics->seenDeltaTime, Time::kDefaultFixedDeltaTime);
    }
  }
}

TEST_F(PlayerTest, TimeValuesAfterSteps) {
  Time::SetTimeScale(0.5);
  player.Step(0.1);
  player.Step(1.0);
  EXPECT_EQ(Time::FrameCount(), 2);
  EXPECT_DOUBLE_EQ(Time::UnscaledDeltaTime(), 1.0);
  // The cap comes before the scale: 1.0 is cut to the maximum and then halved. The unscaled values
  // keep the full length, 0.1 + 1.0 = 1.1.
  EXPECT_DOUBLE_EQ(Time::DeltaTime(), Time::kDefaultMaximumDeltaTime * 0.5);
  EXPECT_DOUBLE_EQ(Time::GameTime(), 0.05 + Time::kDefaultMaximumDeltaTime * 0.5);
  EXPECT_DOUBLE_EQ(Time::UnscaledTime(), 1.1);
  EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 1.1);
  EXPECT_FALSE(Time::InFixedTimeStep());
}

TEST_F(PlayerTest, RejectsBadTimeSettings) {
  EXPECT_THROW(Time::SetTimeScale(-1), std::invalid_argument);
  EXPECT_THROW(Time::SetFixedDeltaTime(0), std::invalid_argument);
  EXPECT_THROW(Time::SetMaximumDeltaTime(-0.1), std::invalid_argument);
  EXPECT_THROW(player.Step(-0.01), std::invalid_argument);
  // A rejected value leaves the old setting in place, and a rejected Step does not count as a
  // frame.
  EXPECT_EQ(Time::TimeScale(), 1);
  EXPECT_EQ(Time::FrameCount(), 0);
}

TEST_F(PlayerTest, OnlyOnePlayerRunsAtATime) {
  EXPECT_EQ(Player::Current(), &player);
  EXPECT_THROW(Player second, std::logic_error);
  // The failed constructor must not have replaced or cleared the running player.
  EXPECT_EQ(Player::Current(), &player);
}

TEST_F(PlayerTest, RunFrameOnTheManualClockUsesTheTargetFrameRate) {
  engine::Application::SetTargetFrameRate(60);
  player.RunFrame();
  // The setting is static. Resetting it keeps it from other tests and makes the next frame fall
  // back to the default length of 1/30.
  engine::Application::Reset();
  EXPECT_DOUBLE_EQ(Time::UnscaledDeltaTime(), 1.0 / 60);
  player.RunFrame();
  EXPECT_DOUBLE_EQ(Time::UnscaledDeltaTime(), 1.0 / 30);
}

TEST(RealClock, FramesAreMeasuredOnTheEngineClock) {
  auto clock = std::make_shared<engine::ManualClock>();
  // Starting at 100 shows that the player measures from its own creation and not from the clock's
  // zero.
  clock->Advance(100);
  engine::Clock::Install(clock);
  {
    Player player(PlayerClock::Real);
    clock->Advance(0.25);
    player.RunFrame();
    EXPECT_DOUBLE_EQ(Time::DeltaTime(), 0.25);
    clock->Advance(0.5);
    // No frame has run since the clock moved, so 0.25 + 0.5 can only come from reading the clock
    // directly.
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 0.75) << "read live";
    player.RunFrame();
    EXPECT_DOUBLE_EQ(Time::UnscaledTime(), 0.75);
    EXPECT_THROW(player.Step(0.1), std::logic_error);
  }
  // Done after the block has ended, so the player is gone before its clock is taken away.
  engine::Clock::Install(nullptr);
}

TEST_F(PlayerTest, HooksRunAtTheirPlaceInTheFrame) {
  auto* recorder = AddRecorder(SceneObject::Create("o"), "A");
  Frame();
  TakeLog();
  // Registered before the input hook yet logged after it: the phase decides the place, not the
  // order of adding.
  player.AddHook(PlayerPhase::Render, [this] { log.push_back("render"); });
  int input = player.AddHook(PlayerPhase::Input, [this] { log.push_back("input"); });
  // Input has already run when Update removes it, so it appears in the first frame only.
  recorder->actions["Update"] = [this, input](Recorder&) { player.RemoveHook(input); };
  Frame();
  Frame();
  EXPECT_EQ(TakeLog(), (Log{"input", "A.FixedUpdate", "A.Update", "A.LateUpdate", "render",
                            "A.FixedUpdate", "A.Update", "A.LateUpdate", "render"}));
}

// Waits before it logs, so starting the task writes nothing by itself. The line is taken by value
// because the coroutine outlives the call; the log is only pointed at and must outlive the task.
engine::FrameTask EveryFrame(Log* log, std::string line) {
  for (;;) {
    co_await engine::WaitForNextFrame();
    log->push_back(line);
  }
}

engine::FrameTask AtEveryEndOfFrame(Log* log, std::string line) {
  for (;;) {
    co_await engine::WaitForEndOfFrame();
    log->push_back(line);
  }
}

TEST_F(PlayerTest, OneFrameRunsEveryStepInItsOrder) {
  Recorder* early = AddRecorder(SceneObject::Create("early"), "A");
  // Gets A's Start out of the way, so that A has a FixedUpdate in the logged frame while the newer
  // D does not.
  Frame();
  early->StartTask(EveryFrame(&log, "A.task"));
  Recorder* doomed = AddRecorder(SceneObject::Create("doomed"), "D");
  doomed->StartTask(AtEveryEndOfFrame(&log, "D.endOfFrame"));
  // Takes effect at the end of the frame, so D still goes through all of it, including its
  // end-of-frame task.
  engine::Object::Destroy(doomed->GetSceneObject());
  player.AddHook(PlayerPhase::Input, [this] { log.push_back("input"); });
  player.AddHook(PlayerPhase::Render, [this] { log.push_back("render"); });
  TakeLog();
  Frame();
  EXPECT_EQ(TakeLog(), (Log{"input", "A.FixedUpdate", "D.Start", "A.Update", "D.Update", "A.task",
                            "A.LateUpdate", "D.LateUpdate", "render", "D.endOfFrame", "D.OnDisable",
                            "D.OnDestroy"}));
}

TEST_F(PlayerTest, AHookMayRemoveItselfAndAFailingHookIsReported) {
  int calls = 0;
  int id = 0;
  // Captures id by reference because its value is assigned only after AddHook has returned.
  id = player.AddHook(PlayerPhase::Input, [&] {
    ++calls;
    player.RemoveHook(id);
  });
  player.AddHook(PlayerPhase::Render, [] { throw std::runtime_error("render failed"); });
  Frame();
  Frame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(console.Texts(engine::LogSeverity::Error),
            (std::vector<std::string>{"render failed", "render failed"}));
}

TEST_F(PlayerTest, AFrameCannotRunInsideAFrame) {
  auto* recorder = AddRecorder(SceneObject::Create("o"), "A");
  // The inner call throws out of Update, is reported like any other error there, and does not
  // raise the frame count.
  recorder->actions["Update"] = [this](Recorder&) { Frame(); };
  Frame();
  EXPECT_EQ(console.Texts(engine::LogSeverity::Error),
            (std::vector<std::string>{"A frame cannot start inside another frame."}));
  EXPECT_EQ(Time::FrameCount(), 1);
}

}  // namespace
}  // namespace scenetest
