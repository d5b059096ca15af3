#pragma once

#include <cstdint>

namespace vesk {

// What the game utilities ask of the UI's button behaviour ("UIButton",
// added by class name, since the UI sits above this module): a grey switch
// and the look by UIEffectType value (0 none, 1 light, 2 dark, 3 grey).
class IButtonLook {
 public:
  virtual ~IButtonLook() = default;
  virtual void SetGray(bool gray) = 0;
  virtual void SetUIEffect(std::int32_t type) = 0;
};

}  // namespace vesk
