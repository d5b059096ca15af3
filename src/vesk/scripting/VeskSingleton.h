#pragma once

#include <string_view>

#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"
#include "luabind/LuaTable.h"

namespace vesk {

// The root scene object "_Singleton_" that survives scene loads and carries
// the host's singletons (the Lua manager, the game manager, the game client,
// the SDK managers) and the scripts' singleton tables. Once the behaviour on
// the root is destroyed, every lookup gives nothing until IsDestroy is
// written, which the restart of the game does before the start scene loads.
// Main thread only.
class VeskSingleton : public engine::Behaviour {
 public:
  static constexpr std::string_view kRootName = "_Singleton_";

  // The root: found as "/_Singleton_" or made, with this behaviour, and kept
  // across scene loads; nullptr once destroyed.
  static engine::SceneObject* SingletonSceneObject();

  // The root's behaviour of type T, added when missing; nullptr once
  // destroyed.
  template <typename T>
  static T* GetSingleTon() {
    engine::SceneObject* root = SingletonSceneObject();
    if (root == nullptr) return nullptr;
    if (T* found = root->GetComponent<T>()) return found;
    return root->AddComponent<T>();
  }

  // The table of the first LuaBehaviour on the root running `luaClassName`,
  // else of a new one made to run it; empty once destroyed.
  static luabind::LuaTable GetLuaSingleton(std::string_view luaClassName);

  static bool IsDestroy();
  // Whatever the value, clears the destroyed flag.
  static void SetIsDestroy(bool value);

  // The restart of the game (AssetBundleManager::ReleaseAllAssets) calls
  // this at the end of the frame, before the start scene loads: the root the
  // restart destroys goes at once (its destruction would otherwise come
  // after the start scene has looked its singletons up), then the flag is
  // cleared.
  static void OnGameRestart();

 protected:
  void OnDestroy() override;
};

}  // namespace vesk
