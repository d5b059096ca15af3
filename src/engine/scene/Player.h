#pragma once

#include <deque>
#include <functional>

namespace engine {

enum class PlayerClock {
  Manual,  // Step(seconds) runs one frame of exactly that length
  Real,    // RunFrame() measures the frame on engine::Clock
};

// Places in the frame where others hook in their own work.
enum class PlayerPhase {
  Input,   // first thing in a frame, before the physics steps
  Render,  // after LateUpdate, before the end-of-frame waits
};

// The player loop. One frame runs, in order: the input hooks; the messages
// the Android host queued (HostMessageDelivery); physics steps
// (FixedUpdate) at the fixed rate until physics time catches up with game
// time; Start for behaviours enabled since the last frame; Update; frame
// tasks; LateUpdate; the render hooks; tasks waiting for the end of the
// frame; destruction of objects whose Destroy is due.
//
// One player at a time. Its destructor destroys every scene object (with
// their disable and destroy messages), persistent ones included, and resets
// time. Main thread only.
class Player {
 public:
  explicit Player(PlayerClock clock = PlayerClock::Manual);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // The running player, or nullptr.
  static Player* Current();

  PlayerClock Clock() const { return clock_; }
  // Manual clock: runs one frame `seconds` long. Throws std::logic_error on
  // the real clock and std::invalid_argument for a negative length.
  void Step(double seconds);
  // Manual clock: one frame of 1 / Application::TargetFrameRate() seconds
  // (30 per second when unset). Real clock: the time since the last frame.
  void RunFrame();
  // The length of one RunFrame on the manual clock.
  static double ManualFrameLength();

  // Hooks run in registration order; the id removes one.
  int AddHook(PlayerPhase phase, std::function<void()> hook);
  void RemoveHook(int id);

  // Tells every active and enabled behaviour, on a change only.
  void Pause(bool paused);
  bool IsPaused() const { return paused_; }
  // At the end of the current frame (at once between frames): every active
  // and enabled behaviour gets OnApplicationQuit, then every scene object is
  // destroyed. Later frames do nothing.
  void Quit();
  bool HasQuit() const { return quit_; }

 private:
  struct Hook {
    int id;
    PlayerPhase phase;
    std::function<void()> function;
    bool removed;
  };

  void RunFrameOfLength(double seconds);
  void RunHooks(PlayerPhase phase);
  void PurgeRemovedHooks();
  void RunFixedSteps();
  void FinishQuit();

  PlayerClock clock_;
  double lastRealtime_ = 0;
  std::deque<Hook> hooks_;
  int nextHookId_ = 1;
  bool inFrame_ = false;
  bool runningHooks_ = false;
  bool paused_ = false;
  bool quitRequested_ = false;
  bool quit_ = false;
};

}  // namespace engine
