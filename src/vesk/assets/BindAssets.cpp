/*
 * Makes the bundle classes available to Lua scripts. List gathers four registration functions,
 * each of which takes a LuaState and declares its classes with their bases, members and parameter
 * names. The engine's bundle type goes into the Engine table and the rest into the Vesk table. The
 * functions share no state of their own; what scripts reach through the manager is its static
 * interface.
 */
#include "vesk/assets/BindAssets.h"

#include <string>
#include <string_view>

#include "engine/assets/AssetBundle.h"
#include "engine/scene/WaitInstruction.h"
#include "luabind/LuaState.h"
#include "vesk/assets/AssetBundleDownloadOperation.h"
#include "vesk/assets/AssetBundleLoadAssetOperation.h"
#include "vesk/assets/AssetBundleLoadAssetOperationFull.h"
#include "vesk/assets/AssetBundleLoadLevelOperation.h"
#include "vesk/assets/AssetBundleLoadManifestOperation.h"
#include "vesk/assets/AssetBundleLoadOperation.h"
#include "vesk/assets/AssetBundleManager.h"
#include "vesk/assets/LoadedAssetBundle.h"

namespace vesk {

// Registers nothing itself: it hands over the function pointers, and the classes are declared when
// those are run with a state. A new registration function has to be added here to be part of the
// list.
luabind::RegistrationList BindAssets::List() {
  return luabind::RegistrationList({
      &BindAssets::RegisterAssetBundle,
      &BindAssets::RegisterLoadedAssetBundle,
      &BindAssets::RegisterOperations,
      &BindAssets::RegisterAssetBundleManager,
  });
}

void BindAssets::RegisterAssetBundle(luabind::LuaState& state) {
  // Declared with its base but no members, so this call gives scripts a named type and adds no
  // bundle methods of its own.
  state.Engine().Class<engine::AssetBundle, engine::Object>("AssetBundle");
}

void BindAssets::RegisterLoadedAssetBundle(luabind::LuaState& state) {
  using L = LoadedAssetBundle;
  // Scripts depend on the quoted names, while the member pointers tie them to the C++ side.
  // Renaming a C++ member therefore means changing the pointer and keeping the string.
  state.Vesk()
      .Class<L>("LoadedAssetBundle")
      .Field("m_AssetBundle", &L::m_AssetBundle)
      .Field("m_AssetBundleName", &L::m_AssetBundleName)
      .Field("m_ReferencedCount", &L::m_ReferencedCount)
      .Field("needUnload", &L::needUnload)
      .Method("Dispose", &L::Dispose, {"unloadAllLoadedObjects"});
}

// Each class after the first names a base declared earlier in this function, for example the
// manifest operation after the full asset operation. Keep a base above its derived classes when
// adding one.
void BindAssets::RegisterOperations(luabind::LuaState& state) {
  // The wait instruction base is what relates these operations to the engine's own waits; Update
  // and IsDone are declared here once for the whole family.
  state.Vesk()
      .Class<AssetBundleLoadOperation, engine::WaitInstruction>("AssetBundleLoadOperation")
      .Method("Update", &AssetBundleLoadOperation::Update)
      .Method("IsDone", &AssetBundleLoadOperation::IsDone);
  state.Vesk().Class<AssetBundleDownloadOperation, AssetBundleLoadOperation>(
      "AssetBundleDownloadOperation");
  // GetAsset and GetSceneObject sit on this class, so the full and manifest operations below are
  // declared without repeating them.
  state.Vesk()
      .Class<AssetBundleLoadAssetOperation, AssetBundleLoadOperation>(
          "AssetBundleLoadAssetOperation")
      .Method("GetAsset", &AssetBundleLoadAssetOperation::GetAsset)
      .Method("GetSceneObject", &AssetBundleLoadAssetOperation::GetSceneObject);
  state.Vesk().Class<AssetBundleLoadAssetOperationFull, AssetBundleLoadAssetOperation>(
      "AssetBundleLoadAssetOperationFull");
  state.Vesk().Class<AssetBundleLoadManifestOperation, AssetBundleLoadAssetOperationFull>(
      "AssetBundleLoadManifestOperation");
  state.Vesk().Class<AssetBundleLoadLevelOperation, AssetBundleLoadOperation>(
      "AssetBundleLoadLevelOperation");
}

// Lambdas stand where a plain member pointer will not do. LoadAsset, LoadLevel and
// UnloadAssetBundle are overloaded, so each lambda picks one by its arguments. LoadAssetBundle is
// a single function, but a default argument is not part of a function pointer's type, so its
// two-argument form needs a lambda to leave needUnload at true.
void BindAssets::RegisterAssetBundleManager(luabind::LuaState& state) {
  using M = AssetBundleManager;
  using std::string_view;
  // The ActiveVariants getter returns by value, since a lambda's deduced return type drops the
  // reference. Changing the returned list leaves the manager's variants alone; a whole list must
  // be assigned through the setter.
  state.Vesk()
      .Class<M, engine::Behaviour>("AssetBundleManager")
      .StaticMethod("Initialize", [] { return M::Initialize(); })
      .StaticMethod("Initialize", [](string_view name) { return M::Initialize(name); },
                    {"manifestAssetBundleName"})
      .StaticMethod(
          "LoadAssetBundle",
          [](string_view name, bool reference) { return M::LoadAssetBundle(name, reference); },
          {"assetBundleName", "reference"})
      .StaticMethod("LoadAssetBundle", &M::LoadAssetBundle,
                    {"assetBundleName", "reference", "needUnload"})
      .StaticMethod("LoadAtlas", &M::LoadAtlas, {"assetBundleName"})
      .StaticMethod("LoadAsset",
                    [](string_view bundle, string_view asset, string_view type) {
                      // Leaves out the reference argument, so the choice stays with the manager's
                      // three-argument overload and is not repeated here.
                      return M::LoadAsset(bundle, asset, type);
                    },
                    {"assetBundleName", "assetName", "type"})
      .StaticMethod("LoadAsset",
                    [](string_view bundle, string_view asset, string_view type, bool reference) {
                      return M::LoadAsset(bundle, asset, type, reference);
                    },
                    {"assetBundleName", "assetName", "type", "reference"})
      .StaticMethod("LoadAllAssets", &M::LoadAllAssets, {"assetBundleName", "type"})
      .StaticMethod("InstantiateSceneObject", &M::InstantiateSceneObject,
                    {"assetBundleName", "assetName"})
      .StaticMethod("LoadAssetAsync", &M::LoadAssetAsync, {"assetBundleName", "assetName", "type"})
      .StaticMethod("LoadLevel", [](string_view level) { M::LoadLevel(level); }, {"levelName"})
      .StaticMethod("LoadLevel",
                    [](string_view bundle, string_view level) { M::LoadLevel(bundle, level); },
                    {"assetBundleName", "levelName"})
      .StaticMethod("LoadLevel",
                    [](string_view bundle, string_view level, std::function<void()> done) {
                      // The handler arrives by value and is moved on, which saves a second copy of
                      // the callable.
                      M::LoadLevel(bundle, level, std::move(done));
                    },
                    {"assetBundleName", "levelName", "completeHandler"})
      .StaticMethod("LoadLevelAsync", &M::LoadLevelAsync, {"assetBundleName", "levelName"})
      .StaticMethod("GetLoadedAssetBundle", &M::GetLoadedAssetBundle, {"assetBundleName"})
      .StaticMethod("UnloadAssetBundle",
                    [](string_view name, bool all) { return M::UnloadAssetBundle(name, all); },
                    {"assetBundleName", "unloadAllLoadedObjects"})
      .StaticMethod("UnloadAssetBundle",
                    [](string_view name, bool all, string_view origin) {
                      // The script order matches the C++ one, with origin last, so the shorter
                      // form above is this one without its final argument.
                      return M::UnloadAssetBundle(name, all, origin);
                    },
                    {"assetBundleName", "unloadAllLoadedObjects", "origin"})
      .StaticMethod("UnloadDependencies", &M::UnloadDependencies,
                    {"assetBundleName", "unloadAllLoadedObjects"})
      .StaticMethod("UnloadAllAssetBundle", &M::UnloadAllAssetBundle)
      .StaticMethod("ReleaseAllAssets", &M::ReleaseAllAssets)
      .StaticMethod("RemapVariantName", &M::RemapVariantName, {"assetBundleName"})
      .StaticMethod("DecryptAssetBundle", &M::DecryptAssetBundle, {"strFilePath"})
      .StaticProperty(
          "ActiveVariants", [] { return M::ActiveVariants(); },
          [](std::vector<std::string> variants) { M::SetActiveVariants(std::move(variants)); });
}

}  // namespace vesk
