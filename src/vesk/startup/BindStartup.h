#pragma once

#include "luabind/RegistrationList.h"

namespace luabind {
class LuaState;
}

namespace vesk {

// The configuration as scripts see it: GameConfig with its properties and
// the remote versions (RemoteGameConfig, the type of GameConfig.remoteConfig),
// and the build's CurrentBundleVersion.
class BindStartup {
 public:
  static luabind::RegistrationList List();

 private:
  static void RegisterRemoteGameConfig(luabind::LuaState& state);
  static void RegisterGameConfig(luabind::LuaState& state);
  static void RegisterCurrentBundleVersion(luabind::LuaState& state);
};

}  // namespace vesk
