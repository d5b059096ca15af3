#pragma once

#include "luabind/RegistrationList.h"

namespace luabind {
class LuaState;
}

namespace vesk {

// The asset bundle manager as scripts see it: AssetBundleManager, the open
// bundle entry (LoadedAssetBundle) and the load operations that frame tasks
// wait on.
class BindAssets {
 public:
  static luabind::RegistrationList List();

 private:
  static void RegisterAssetBundle(luabind::LuaState& state);
  static void RegisterLoadedAssetBundle(luabind::LuaState& state);
  static void RegisterOperations(luabind::LuaState& state);
  static void RegisterAssetBundleManager(luabind::LuaState& state);
};

}  // namespace vesk
