#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

// Told when a press starts and ends on the object without a drag.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

}  // namespace engine
