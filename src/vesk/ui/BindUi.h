#pragma once

#include "luabind/RegistrationList.h"

namespace luabind {
class LuaState;
}

namespace vesk {

// The UI services as scripts see them: the easing curves (Ease) and the
// object pool (ObjectPool).
class BindUi {
 public:
  static luabind::RegistrationList List();

 private:
  static void RegisterEase(luabind::LuaState& state);
  static void RegisterObjectPool(luabind::LuaState& state);
};

}  // namespace vesk
