#pragma once

#include <memory>

#include "engine/core/Clock.h"

namespace vesktest {

// Installs a manual engine::Clock for its lifetime, so time limits run out
// only when a test advances it, however slow the machine.
class ManualClockScope {
 public:
  ManualClockScope() : clock_(std::make_shared<engine::ManualClock>()) {
    engine::Clock::Install(clock_);
  }
  ~ManualClockScope() { engine::Clock::Install(nullptr); }
  ManualClockScope(const ManualClockScope&) = delete;
  ManualClockScope& operator=(const ManualClockScope&) = delete;

  void Advance(double seconds) { clock_->Advance(seconds); }

 private:
  std::shared_ptr<engine::ManualClock> clock_;
};

}  // namespace vesktest
