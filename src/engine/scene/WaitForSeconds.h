#pragma once

#include "engine/scene/WaitInstruction.h"

namespace engine {

// Waits for game time (scaled by the time scale) to pass: goes on in the
// first frame whose time is at least `seconds` after the wait began.
class WaitForSeconds final : public WaitInstruction {
 public:
  explicit WaitForSeconds(double seconds) : seconds_(seconds) {}
  double Seconds() const { return seconds_; }
  bool KeepWaiting(const WaitStart& start) override;

 private:
  double seconds_;
};

}  // namespace engine
