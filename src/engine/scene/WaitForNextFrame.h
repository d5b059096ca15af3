#pragma once

#include "engine/scene/WaitInstruction.h"

namespace engine {

// Goes on in the next frame's frame-task step.
class WaitForNextFrame final : public WaitInstruction {
 public:
  bool KeepWaiting(const WaitStart&) override { return false; }
};

}  // namespace engine
