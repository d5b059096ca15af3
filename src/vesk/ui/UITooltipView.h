#pragma once

#include <string>

#include "engine/assets/Sprite.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace vesk {

// The base of tooltip panels: shown or hidden by the tooltip manager. The
// base does nothing.
class UITooltipView : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "UITooltipView";

  virtual void ShowTooltip(bool show, float wait = 0, engine::Ref<engine::Sprite> s = {},
                           const std::string& t = "");
  virtual void Remove();
};

}  // namespace vesk
