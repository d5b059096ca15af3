#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/AssetTypes.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "vesk/assets/AssetBundleLoadAssetOperation.h"
#include "vesk/assets/AssetBundleLoadLevelOperation.h"
#include "vesk/assets/LoadedAssetBundle.h"

namespace vesk {

// The one owner of every bundle the client opens: it finds a bundle's file
// (writable folder, read-only folder, then the Chinese language folder),
// opens it with the dependencies the manifest lists, counts references,
// remaps variants, serves synchronous and frame-stepped asynchronous loads,
// loads levels, and can throw everything away and restart the game. Its
// state is shared by the process; the behaviour on the scene object
// "AssetBundleManager" steps the operations every frame and runs the frame
// tasks. Main thread only.
class AssetBundleManager : public engine::Behaviour {
 public:
  static constexpr const char* kClassName = "AssetBundleManager";
  static constexpr std::string_view kStartupBundle = "bootstrap/bootstrap.zpk";
  static constexpr std::string_view kManifestAssetName = "AssetBundleManifest";

  // Full reset (keeping the start-up bundle), then the manifest named
  // "zh" with localisation on, else "Android".
  static std::shared_ptr<AssetBundleLoadAssetOperation> Initialize();
  static std::shared_ptr<AssetBundleLoadAssetOperation> Initialize(
      std::string_view manifestAssetBundleName);

  static std::shared_ptr<LoadedAssetBundle> LoadAssetBundle(std::string_view assetBundleName,
                                                            bool reference, bool needUnload = true);
  static void LoadAtlas(std::string_view assetBundleName);
  static engine::Ref<engine::Object> LoadAsset(std::string_view assetBundleName,
                                               std::string_view assetName, std::string_view type);
  static engine::Ref<engine::Object> LoadAsset(std::string_view assetBundleName,
                                               std::string_view assetName, std::string_view type,
                                               bool reference);
  // Nothing when the bundle cannot be opened.
  static std::optional<std::vector<engine::Ref<engine::Object>>> LoadAllAssets(
      std::string_view assetBundleName, std::string_view type);
  static engine::SceneObject* InstantiateSceneObject(std::string_view assetBundleName,
                                                     std::string_view assetName);
  static std::shared_ptr<AssetBundleLoadAssetOperation> LoadAssetAsync(
      std::string_view assetBundleName, std::string_view assetName, std::string_view type);

  static void LoadLevel(std::string_view levelName);
  static void LoadLevel(std::string_view assetBundleName, std::string_view levelName);
  static void LoadLevel(std::string_view assetBundleName, std::string_view levelName,
                        std::function<void()> completeHandler);
  void LoadLevelEx(std::string_view assetBundleName, std::string_view levelName,
                   std::function<void()> callback);
  static std::shared_ptr<AssetBundleLoadLevelOperation> LoadLevelAsync(
      std::string_view assetBundleName, std::string_view levelName);

  // The entry, but only while every dependency recorded for it is open.
  static std::shared_ptr<LoadedAssetBundle> GetLoadedAssetBundle(std::string_view assetBundleName);
  static bool UnloadAssetBundle(std::string_view assetBundleName, bool unloadAllLoadedObjects,
                                std::string_view origin);
  static bool UnloadAssetBundle(std::string_view assetBundleName, bool unloadAllLoadedObjects);
  static void UnloadDependencies(std::string_view assetBundleName, bool unloadAllLoadedObjects);
  static void UnloadAllAssetBundle();
  // Destroys the running game and starts again from the scene "start".
  static void ReleaseAllAssets();

  static const std::vector<std::string>& ActiveVariants();
  static void SetActiveVariants(std::vector<std::string> variants);
  static engine::Ref<engine::AssetBundleManifest> AssetBundleManifestObject();
  // scripts: AssetBundleManifestObject (set)
  static void SetAssetBundleManifestObject(engine::Ref<engine::AssetBundleManifest> manifest);
  static std::optional<std::string> RemapVariantName(std::string_view assetBundleName);

  // The whole file deciphered with the asset-bundle key; nothing when it
  // does not exist or does not decipher (logged).
  static std::optional<std::vector<std::uint8_t>> DecryptAssetBundle(std::string_view strFilePath);

  // What restarting the game must also undo: clearing the singleton root's
  // destroyed flag. Runs at the end of the frame, before "start" loads.
  static void SetRestartHook(std::function<void()> hook);

  // State for tests and tools.
  static engine::Ref<AssetBundleManager> Instance();
  static const std::map<std::string, std::string, std::less<>>& DownloadingErrors();
  static bool IsDownloading(std::string_view assetBundleName);
  static std::size_t InProgressOperationCount();
  // Forgets every bundle, operation, manifest and variant; for tests.
  static void ResetForTests();

 protected:
  void Update() override;

 private:
  static std::shared_ptr<LoadedAssetBundle> LoadAssetBundleInternal(
      std::string_view assetBundleName, bool reference, bool isLoadingAssetBundleManifest = false,
      bool needUnload = true);
  static std::shared_ptr<LoadedAssetBundle> LoadManifest(std::string_view assetBundleName);
  static void LoadDependencies(std::string_view assetBundleName, bool reference);
  static bool UnloadAssetBundleInternal(std::string_view assetBundleName,
                                        bool unloadAllLoadedObjects);
  static void LoadAssetBundleAsync(std::string_view assetBundleName, bool reference,
                                   bool needUnload);
  static bool LoadAssetBundleInternalAsync(std::string_view assetBundleName,
                                           bool isLoadingAssetBundleManifest, bool needUnload);
  static void ProcessFinishedOperation(AssetBundleLoadOperation& operation);
  static std::string BundlePath(std::string_view assetBundleName);
  static AssetBundleManager* EnsureInstance();

  engine::FrameTask LevelSequence(std::string bundle, std::string level);
  engine::FrameTask Restart();

  std::function<void()> loadLevelCallback_;
  std::string currentLevel_;  // the bundle of the level shown
};

}  // namespace vesk
