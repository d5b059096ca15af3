#pragma once

#include "luabind/RegistrationList.h"

namespace luabind {
class LuaState;
}

namespace vesk {

// Paths, files, the device helper and the game utilities as scripts see
// them: PathUtil, FileUtil, NativeManager and GameUtil, with the component
// types GameUtil's helpers take (engine.ComponentType).
class BindIo {
 public:
  static luabind::RegistrationList List();

 private:
  static void RegisterPathUtil(luabind::LuaState& state);
  static void RegisterFileUtil(luabind::LuaState& state);
  static void RegisterNativeManager(luabind::LuaState& state);
  static void RegisterComponentType(luabind::LuaState& state);
  static void RegisterGameUtil(luabind::LuaState& state);
};

}  // namespace vesk
