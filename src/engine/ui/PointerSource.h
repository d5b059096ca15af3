#pragma once

#include <vector>

#include "engine/ui/PointerSample.h"

namespace engine {

// Where the event system reads pointers from: touches or a mouse through
// the input module, or samples a test pushes.
class PointerSource {
 public:
  virtual ~PointerSource() = default;
  // Appends what happened since the last call, oldest first.
  virtual void TakeSamples(std::vector<PointerSample>& samples) = 0;
};

}  // namespace engine
