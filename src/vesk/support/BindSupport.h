#pragma once

#include "luabind/RegistrationList.h"

namespace luabind {
class LuaState;
}

namespace vesk {

// The support classes as scripts see them: the debug console that discards
// what it is given, the scripts' logger with its level flags
// (vesk.VeskLib.Log.LoggerHelper, vesk.VeskLib.Log.LogLevel) and RSA with
// XML keys.
class BindSupport {
 public:
  static luabind::RegistrationList List();

 private:
  static void RegisterVeskDebug(luabind::LuaState& state);
  static void RegisterLoggerHelper(luabind::LuaState& state);
  static void RegisterRSAHelper(luabind::LuaState& state);
};

}  // namespace vesk
