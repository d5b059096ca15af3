#pragma once

#include "luabind/RegistrationList.h"

namespace luabind {
class LuaState;
}

namespace vesk {

// The UI services as scripts see them: the easing curves (Ease).
class BindUi {
 public:
  static luabind::RegistrationList List();

 private:
  static void RegisterEase(luabind::LuaState& state);
};

}  // namespace vesk
