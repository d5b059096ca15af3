#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

// Told when a scroll wheel or gesture turns over the object.
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& eventData) = 0;
};

}  // namespace engine
