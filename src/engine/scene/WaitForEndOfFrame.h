#pragma once

#include "engine/scene/WaitInstruction.h"

namespace engine {

// Goes on at the end of the current frame, after rendering; begun at the end
// of a frame or between frames, at the end of the next one.
class WaitForEndOfFrame final : public WaitInstruction {
 public:
  bool AtEndOfFrame() const override { return true; }
  bool KeepWaiting(const WaitStart&) override { return false; }
};

}  // namespace engine
