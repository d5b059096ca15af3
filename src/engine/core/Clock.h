#pragma once

#include <chrono>
#include <memory>

namespace engine {

// Wall-clock and real-time source. The system clock by default; tests and the
// headless runner install a ManualClock so time moves only when stepped.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::system_clock::time_point Now() const = 0;
  // Seconds since the clock started, never going back.
  virtual double RealtimeSinceStartup() const = 0;

  // The installed clock. The reference stays valid across Install: it forwards
  // every call to whichever clock is installed at the time of the call.
  static Clock& Current();
  // The installed clock itself, kept alive by the caller's copy.
  static std::shared_ptr<Clock> CurrentShared();
  // nullptr restores the system clock. Thread-safe.
  static void Install(std::shared_ptr<Clock> clock);
};

class SystemClock final : public Clock {
 public:
  SystemClock();
  std::chrono::system_clock::time_point Now() const override;
  double RealtimeSinceStartup() const override;

 private:
  std::chrono::steady_clock::time_point start_;
};

// Thread-safe: the main thread steps it while workers may read it.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::chrono::system_clock::time_point start = {});
  std::chrono::system_clock::time_point Now() const override;
  double RealtimeSinceStartup() const override;
  void Advance(double seconds);
  void SetNow(std::chrono::system_clock::time_point now);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace engine
