/*
 * Keeps the engine's frame clock in one shared state. BeginFrame advances frame time, then
 * BeginFixedStep moves physics time on, one step per call, until it returns false; EndFixedStep
 * closes each step that began. Between those two, DeltaTime and GameTime answer with the physics
 * step's values instead of the frame's.
 */
#include "engine/scene/Time.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Clock.h"

namespace engine {

struct Time::State {
  double deltaTime = 0;
  double unscaledDeltaTime = 0;
  double gameTime = 0;
  double unscaledTime = 0;
  double steppedRealtime = 0;  // manual clock
  bool realClock = false;
  double realClockStart = 0;
  double fixedTime = 0;
  double fixedDeltaTime = kDefaultFixedDeltaTime;
  double maximumDeltaTime = kDefaultMaximumDeltaTime;
  double timeScale = 1;
  int frameCount = 0;
  bool inFixedTimeStep = false;
};

Time::State& Time::Current() {
  // Built on first use and never freed, so it stays readable while other statics are destroyed at
  // exit.
  static State* state = new State();
  return *state;
}

// Brings back the manual clock, the default steps and a time scale of 1 along with the zeroed
// sums.
void Time::Reset() { Current() = State(); }

void Time::UseRealClock() {
  State& state = Current();
  state.realClock = true;
  state.realClockStart = Clock::Current().RealtimeSinceStartup();
}

void Time::BeginFrame(double seconds) {
  State& state = Current();
  state.frameCount += 1;
  state.unscaledDeltaTime = seconds;
  // The cap comes before the scale: a 0.5 s frame at scale 2 gives 1/3 * 2 = 0.667 s of game time,
  // while unscaled time gains the full 0.5.
  state.deltaTime = std::min(seconds, state.maximumDeltaTime) * state.timeScale;
  state.unscaledTime += seconds;
  state.gameTime += state.deltaTime;
  state.steppedRealtime += seconds;
}

// Physics time follows game time in whole fixed steps; the frame's step is
// capped, so a stall runs a bounded number of them.
bool Time::BeginFixedStep() {
  State& state = Current();
  // With steps of 0.02 and game time 0.05, steps run to 0.02 and 0.04; 0.06 is too far, and the
  // 0.01 left over waits for later frames.
  if (state.fixedTime + state.fixedDeltaTime > state.gameTime + kTolerance) return false;
  state.fixedTime += state.fixedDeltaTime;
  state.inFixedTimeStep = true;
  return true;
}

void Time::EndFixedStep() { Current().inFixedTimeStep = false; }

double Time::DeltaTime() {
  const State& state = Current();
  return state.inFixedTimeStep ? state.fixedDeltaTime : state.deltaTime;
}

double Time::UnscaledDeltaTime() { return Current().unscaledDeltaTime; }

double Time::GameTime() {
  const State& state = Current();
  return state.inFixedTimeStep ? state.fixedTime : state.gameTime;
}

double Time::UnscaledTime() { return Current().unscaledTime; }

double Time::RealtimeSinceStartup() {
  const State& state = Current();
  if (!state.realClock) return state.steppedRealtime;
  return Clock::Current().RealtimeSinceStartup() - state.realClockStart;
}

double Time::FixedTime() { return Current().fixedTime; }

double Time::FixedDeltaTime() { return Current().fixedDeltaTime; }

void Time::SetFixedDeltaTime(double seconds) {
  // Written as a negation so that NaN, for which the comparison is false, is rejected too.
  if (!(seconds > 0)) throw std::invalid_argument("The fixed time step must be above zero.");
  Current().fixedDeltaTime = seconds;
}

double Time::MaximumDeltaTime() { return Current().maximumDeltaTime; }

void Time::SetMaximumDeltaTime(double seconds) {
  if (!(seconds > 0)) throw std::invalid_argument("The maximum time step must be above zero.");
  Current().maximumDeltaTime = seconds;
}

double Time::TimeScale() { return Current().timeScale; }

void Time::SetTimeScale(double scale) {
  if (!(scale >= 0)) throw std::invalid_argument("The time scale must be zero or more.");
  Current().timeScale = scale;
}

int Time::FrameCount() { return Current().frameCount; }

bool Time::InFixedTimeStep() { return Current().inFixedTimeStep; }

}  // namespace engine
