#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

// Told when the pointer moves onto the object or a child of it.
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

}  // namespace engine
