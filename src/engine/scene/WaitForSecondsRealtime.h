#pragma once

#include "engine/scene/WaitInstruction.h"

namespace engine {

// Waits for real (unscaled) time to pass, whatever the time scale.
class WaitForSecondsRealtime final : public WaitInstruction {
 public:
  explicit WaitForSecondsRealtime(double seconds) : seconds_(seconds) {}
  double Seconds() const { return seconds_; }
  bool KeepWaiting(const WaitStart& start) override;

 private:
  double seconds_;
};

}  // namespace engine
