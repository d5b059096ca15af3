#pragma once

#include "luabind/RegistrationList.h"

namespace luabind {
class LuaState;
}

namespace vesk {

// The language choice as scripts see it: AbLanguageManager.
class BindLanguage {
 public:
  static luabind::RegistrationList List();

 private:
  static void RegisterAbLanguageManager(luabind::LuaState& state);
};

}  // namespace vesk
