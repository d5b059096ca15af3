#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

// Told when a press that started on the object ends, wherever it is.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

}  // namespace engine
