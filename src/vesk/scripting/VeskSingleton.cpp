/*
 * Keeps one persistent scene object, and a destroyed flag beside it, in function-local state
 * shared by the static lookups and the behaviour's OnDestroy. Lookups find or build the root
 * lazily, and scripts' tables come from LuaBehaviour components on it. OnDestroy raises the flag,
 * so late lookups during teardown cannot build a second root; the restart hook lowers it again.
 */
#include "vesk/scripting/VeskSingleton.h"

#include <string>

#include "engine/core/Console.h"
#include "engine/scene/Ref.h"
#include "vesk/assets/AssetBundleManager.h"
#include "vesk/scripting/LuaBehaviour.h"

namespace vesk {
namespace {

struct SingletonState {
  bool hasDestroy = false;
  engine::Ref<engine::SceneObject> root;
};

SingletonState& State() {
  static SingletonState state;
  return state;
}

std::string RootPath() { return "/" + std::string(VeskSingleton::kRootName); }

engine::SceneObject* MakeRoot() {
  engine::SceneObject* root = engine::SceneObject::Find(RootPath());
  if (root == nullptr) {
    root = engine::SceneObject::Create(std::string(VeskSingleton::kRootName));
    root->AddComponent<VeskSingleton>();
    engine::SceneObject::DontDestroyOnLoad(*root);
  }
  // The hook is set for a found root as well as for a new one, so a restart reaches OnGameRestart
  // either way.
  AssetBundleManager::SetRestartHook(&VeskSingleton::OnGameRestart);
  return root;
}

}  // namespace

engine::SceneObject* VeskSingleton::SingletonSceneObject() {
  SingletonState& state = State();
  if (state.hasDestroy) return nullptr;
  if (!state.root) state.root = MakeRoot();
  if (state.root->IsBeingDestroyed()) return nullptr;
  return state.root.Get();
}

luabind::LuaTable VeskSingleton::GetLuaSingleton(std::string_view luaClassName) {
  engine::SceneObject* root = SingletonSceneObject();
  if (root == nullptr) return {};
  for (LuaBehaviour* behaviour : root->GetComponents<LuaBehaviour>()) {
    if (behaviour->LuaClassName() == luaClassName) return behaviour->GetLuaTable();
  }
  LuaBehaviour* behaviour = root->AddComponent<LuaBehaviour>();
  behaviour->DoFile(luaClassName);
  return behaviour->GetLuaTable();
}

bool VeskSingleton::IsDestroy() { return State().hasDestroy; }

void VeskSingleton::SetIsDestroy(bool) { State().hasDestroy = false; }

void VeskSingleton::OnGameRestart() {
  SingletonState& state = State();
  engine::SceneObject* root = state.root ? state.root.Get() : engine::SceneObject::Find(RootPath());
  engine::Object::DestroyImmediate(root);
  // Must follow the destruction: OnDestroy sets the flag, and a flag left set would make later
  // SingletonSceneObject calls return nullptr.
  SetIsDestroy(false);
}

void VeskSingleton::OnDestroy() {
  SingletonState& state = State();
  state.hasDestroy = true;
  state.root = nullptr;
  engine::Console::Message("mSingletonObj OnDestroy");
}

}  // namespace vesk
