/*
 * Runs the engine frame by frame. Step and RunFrame work out a length and hand it to
 * RunFrameOfLength, which calls the loop, the frame-task scheduler, the hooks and the scene
 * manager in a fixed order. Flags guard against re-entry: Quit waits for the end of a frame in
 * progress, and hooks removed during a run are purged after it.
 */
#include "engine/scene/Player.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/core/Console.h"
#include "engine/platform/Application.h"
#include "engine/scene/BehaviourLoop.h"
#include "engine/scene/FrameTaskScheduler.h"
#include "engine/scene/HostMessageDelivery.h"
#include "engine/scene/SceneGraph.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Time.h"

namespace engine {
namespace {

constexpr int kDefaultFrameRate = 30;

Player* current = nullptr;

// Clears a flag however the frame ends.
class FlagGuard {
 public:
  explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagGuard() { flag_ = false; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  bool& flag_;
};

}  // namespace

Player::Player(PlayerClock clock) : clock_(clock) {
  if (current != nullptr) throw std::logic_error("Only one Player can run at a time.");
  Time::Reset();
  if (clock_ == PlayerClock::Real) Time::UseRealClock();
  current = this;
}

Player::~Player() {
  SceneManager::Reset();
  Time::Reset();
  current = nullptr;
}

Player* Player::Current() { return current; }

void Player::Step(double seconds) {
  if (clock_ != PlayerClock::Manual) {
    throw std::logic_error("Step needs the manual clock; the real clock runs with RunFrame.");
  }
  // Negated so that NaN, for which every comparison is false, is rejected as well.
  if (!(seconds >= 0)) throw std::invalid_argument("A frame cannot be shorter than zero.");
  RunFrameOfLength(seconds);
}

double Player::ManualFrameLength() {
  const int rate = Application::TargetFrameRate();
  // A target rate of 60 gives 1/60 second; zero or a negative rate falls back to 30 and never
  // reaches the division.
  return 1.0 / (rate > 0 ? rate : kDefaultFrameRate);
}

void Player::RunFrame() {
  if (clock_ == PlayerClock::Manual) {
    RunFrameOfLength(ManualFrameLength());
    return;
  }
  double now = Time::RealtimeSinceStartup();
  // Clamped so that a clock reading below the last one gives an empty frame, not a negative
  // length. The first frame is measured from zero.
  double length = std::max(0.0, now - lastRealtime_);
  lastRealtime_ = now;
  RunFrameOfLength(length);
}

int Player::AddHook(PlayerPhase phase, std::function<void()> hook) {
  int id = nextHookId_++;
  hooks_.push_back({id, phase, std::move(hook), false});
  return id;
}

void Player::RemoveHook(int id) {
  for (Hook& hook : hooks_) {
    if (hook.id == id) hook.removed = true;
  }
  // While hooks run, erasing would shift the deque under the loop in RunHooks, which purges when
  // it is done.
  if (!runningHooks_) PurgeRemovedHooks();
}

void Player::Pause(bool paused) {
  if (paused == paused_ || quit_) return;
  paused_ = paused;
  BehaviourLoop::Instance().SendApplicationPause(paused);
}

void Player::Quit() {
  if (quit_ || quitRequested_) return;
  quitRequested_ = true;
  if (!inFrame_) FinishQuit();
}

void Player::RunFrameOfLength(double seconds) {
  if (quit_) return;
  if (inFrame_) throw std::logic_error("A frame cannot start inside another frame.");
  SceneGraph::Scope scope;
  FlagGuard inFrame(inFrame_);
  Time::BeginFrame(seconds);

  BehaviourLoop& loop = BehaviourLoop::Instance();
  FrameTaskScheduler& tasks = FrameTaskScheduler::Instance();
  // Opens the frame before the input hooks, so an end-of-frame wait begun in one of them is due at
  // this frame's end.
  tasks.BeginFrame();
  RunHooks(PlayerPhase::Input);
  HostMessageDelivery::DeliverQueued();
  SceneManager::RunPendingLoads();
  RunFixedSteps();
  loop.RunStarts();
  loop.RunUpdates();
  tasks.RunFrameTasks();
  loop.RunLateUpdates();
  RunHooks(PlayerPhase::Render);
  tasks.RunEndOfFrame();
  // Comes after the end-of-frame tasks, so they still find the objects whose Destroy falls due in
  // this frame.
  SceneGraph::RunDueDestroys();
  if (quitRequested_) FinishQuit();
}

// Hooks may add or remove hooks while they run: the deque keeps running
// hooks in place, and removed ones are only marked until the run is over.
void Player::RunHooks(PlayerPhase phase) {
  {
    FlagGuard running(runningHooks_);
    // The count is fixed up front: a hook added during the run first runs the next time its phase
    // comes round.
    const size_t count = hooks_.size();
    for (size_t i = 0; i < count; ++i) {
      Hook& hook = hooks_[i];
      if (hook.removed || hook.phase != phase) continue;
      try {
        hook.function();
      } catch (const std::exception& e) {
        Console::Error(e.what());
      }
    }
  }
  PurgeRemovedHooks();
}

void Player::PurgeRemovedHooks() {
  std::erase_if(hooks_, [](const Hook& hook) { return hook.removed; });
}

void Player::RunFixedSteps() {
  BehaviourLoop& loop = BehaviourLoop::Instance();
  // Each step is closed before the next is asked for; a frame may hold several steps or none.
  while (Time::BeginFixedStep()) {
    loop.RunFixedUpdates();
    Time::EndFixedStep();
  }
}

void Player::FinishQuit() {
  // Set before the messages go out, so a handler that calls Quit, Pause or RunFrame finds the
  // player already quit and changes nothing.
  quit_ = true;
  BehaviourLoop::Instance().SendApplicationQuit();
  SceneManager::Reset();
}

}  // namespace engine
