#pragma once

namespace engine {

// Frame time, as the Player sets it at the start of each frame. All values
// are seconds. Main thread only.
class Time {
 public:
  static constexpr double kDefaultFixedDeltaTime = 0.02;
  static constexpr double kDefaultMaximumDeltaTime = 1.0 / 3.0;
  // Sums of frame steps drift by rounding (0.1 + 0.2 > 0.3); time
  // comparisons allow for this much.
  static constexpr double kTolerance = 1e-9;

  // This frame's game time step: the frame length (capped at
  // MaximumDeltaTime) times TimeScale; FixedDeltaTime during physics steps.
  static double DeltaTime();
  static double UnscaledDeltaTime();
  // Game time at the start of this frame (the sum of the scaled steps);
  // during physics steps, FixedTime.
  static double GameTime();
  static double UnscaledTime();
  // Real time since the player started: on the manual clock the sum of the
  // stepped frame lengths, on the real clock read live from engine::Clock.
  static double RealtimeSinceStartup();
  // Game time of the current physics step.
  static double FixedTime();
  static double FixedDeltaTime();
  static void SetFixedDeltaTime(double seconds);  // throws std::invalid_argument unless > 0
  static double MaximumDeltaTime();
  static void SetMaximumDeltaTime(double seconds);  // throws std::invalid_argument unless > 0
  static double TimeScale();
  static void SetTimeScale(double scale);  // throws std::invalid_argument when negative
  // Frames begun so far: 1 during the first frame.
  static int FrameCount();
  static bool InFixedTimeStep();

 private:
  friend class Player;
  struct State;
  static State& Current();
  // The Player's side: starting over, taking real time from engine::Clock,
  // starting a frame, and stepping physics time while it is behind.
  static void Reset();
  static void UseRealClock();
  static void BeginFrame(double seconds);
  static bool BeginFixedStep();
  static void EndFixedStep();
};

}  // namespace engine
