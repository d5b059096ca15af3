#pragma once

#include <chrono>
#include <memory>

#include "engine/core/Clock.h"

namespace vesk::cli {

// The manual clock for the length of a run, the system clock again after.
class ManualTime {
 public:
  ManualTime() {
    engine::Clock::Install(std::make_shared<engine::ManualClock>(std::chrono::system_clock::now()));
  }
  ~ManualTime() { engine::Clock::Install(nullptr); }
  ManualTime(const ManualTime&) = delete;
  ManualTime& operator=(const ManualTime&) = delete;
};

}  // namespace vesk::cli
