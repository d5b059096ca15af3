#pragma once

#include <functional>

#include "engine/scene/WaitInstruction.h"

namespace engine {

// Waits while the condition holds; checked once per frame from the next one.
class WaitWhile final : public WaitInstruction {
 public:
  explicit WaitWhile(std::function<bool()> condition) : condition_(std::move(condition)) {}
  bool KeepWaiting(const WaitStart& start) override;

 private:
  std::function<bool()> condition_;
};

}  // namespace engine
