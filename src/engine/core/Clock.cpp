/*
 * Keeps one process-wide clock that can be swapped at run time, and supplies a system clock and a
 * hand-driven one. Current returns a permanent forwarder that looks up the installed clock on each
 * call, while CurrentShared returns the installed clock itself. A mutex guards the installed
 * pointer, and the manual clock has its own for its times.
 */
#include "engine/core/Clock.h"

#include <cmath>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace engine {
namespace {

struct Installed {
  std::mutex mutex;
  std::shared_ptr<Clock> clock;
};

const std::shared_ptr<Clock>& DefaultClock() {
  static const std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
  return clock;
}

Installed& InstalledState() {
  // Created on first use, so static objects in other source files can ask for a clock during
  // start-up.
  static Installed installed{{}, DefaultClock()};
  return installed;
}

// Handed out by Current(): callers may keep the reference while another
// thread installs a different clock, so it must never dangle.
class ForwardingClock final : public Clock {
 public:
  // The temporary shared pointer keeps the clock alive until its Now returns, even if another one
  // is installed meanwhile.
  std::chrono::system_clock::time_point Now() const override { return CurrentShared()->Now(); }
  double RealtimeSinceStartup() const override { return CurrentShared()->RealtimeSinceStartup(); }
};

}  // namespace

Clock& Clock::Current() {
  static ForwardingClock forwarding;
  return forwarding;
}

std::shared_ptr<Clock> Clock::CurrentShared() {
  Installed& installed = InstalledState();
  std::lock_guard lock(installed.mutex);
  return installed.clock;
}

void Clock::Install(std::shared_ptr<Clock> clock) {
  Installed& installed = InstalledState();
  std::shared_ptr<Clock> previous;  // released after the lock, outside it
  std::lock_guard lock(installed.mutex);
  // A null argument brings back the default system clock, so the installed pointer is never null.
  previous = std::exchange(installed.clock, clock ? std::move(clock) : DefaultClock());
}

SystemClock::SystemClock() : start_(std::chrono::steady_clock::now()) {}

std::chrono::system_clock::time_point SystemClock::Now() const {
  return std::chrono::system_clock::now();
}

double SystemClock::RealtimeSinceStartup() const {
  // The steady clock does not follow changes to the system time, so this never runs backwards. It
  // counts from the construction of this object.
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

struct ManualClock::State {
  mutable std::mutex mutex;
  std::chrono::system_clock::time_point now;
  // Whole nanoseconds, so many small steps add up without drift.
  std::chrono::nanoseconds realtime{0};
};

ManualClock::ManualClock(std::chrono::system_clock::time_point start)
    : state_(std::make_shared<State>()) {
  state_->now = start;
}

std::chrono::system_clock::time_point ManualClock::Now() const {
  std::lock_guard lock(state_->mutex);
  return state_->now;
}

double ManualClock::RealtimeSinceStartup() const {
  std::lock_guard lock(state_->mutex);
  return std::chrono::duration<double>(state_->realtime).count();
}

void ManualClock::Advance(double seconds) {
  // The negated comparison also refuses NaN.
  if (!(seconds >= 0) || !std::isfinite(seconds)) {
    throw std::invalid_argument("ManualClock::Advance needs a finite, non-negative step");
  }
  const std::chrono::nanoseconds step{std::llround(seconds * 1e9)};
  std::lock_guard lock(state_->mutex);
  // The system clock may tick more coarsely than a nanosecond, so the step is cut to its unit
  // here, while the realtime keeps it whole.
  state_->now += std::chrono::duration_cast<std::chrono::system_clock::duration>(step);
  state_->realtime += step;
}

void ManualClock::SetNow(std::chrono::system_clock::time_point now) {
  std::lock_guard lock(state_->mutex);
  // Moves the calendar time only, in either direction; the realtime stays as it is.
  state_->now = now;
}

}  // namespace engine
