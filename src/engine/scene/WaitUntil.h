#pragma once

#include <functional>

#include "engine/scene/WaitInstruction.h"

namespace engine {

// Waits until the condition holds; checked once per frame from the next one.
class WaitUntil final : public WaitInstruction {
 public:
  explicit WaitUntil(std::function<bool()> condition) : condition_(std::move(condition)) {}
  bool KeepWaiting(const WaitStart& start) override;

 private:
  std::function<bool()> condition_;
};

}  // namespace engine
