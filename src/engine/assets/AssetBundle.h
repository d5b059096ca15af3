#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetTypes.h"
#include "engine/assets/BundleArchive.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace engine {

class AssetBundleCreateRequest;
class AssetBundleRequest;

// An open ".zpk" bundle: a zip archive of an index and one entry per asset.
// Assets load by name and type through the loader of their type; loading one
// twice gives the same object. The references an asset holds resolve
// against this bundle and the other open ones; a reference cycle, or any
// asset that cannot be read, fails the outermost load, which logs why and
// gives nothing. While a bundle is open, the scenes it holds can be loaded
// by name through the SceneManager.
//
// The engine owns open bundles; a Ref tests false once the bundle is
// unloaded. Two open bundles never share a name. Main thread only.
class AssetBundle final : public Object {
 public:
  // Nothing when the file is missing or not a bundle, or a bundle of that
  // name is already open (logged). Paths may be "file://" or
  // "jar:file://…!/…" addresses.
  static Ref<AssetBundle> LoadFromFile(std::string_view path);
  // Reads the file on a worker thread; the operation completes at the start
  // of a later frame.
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(std::string_view path);
  static Ref<AssetBundle> LoadFromMemory(std::vector<std::uint8_t> bytes);

  static std::vector<Ref<AssetBundle>> GetAllLoadedAssetBundles();
  static Ref<AssetBundle> FindLoaded(std::string_view bundleName);
  static void UnloadAllAssetBundles(bool unloadAllObjects);

  const std::string& Variant() const;
  const std::vector<std::string>& GetDirectDependencies() const;
  bool Contains(std::string_view assetName) const;
  // Each name once, in the bundle's order.
  std::vector<std::string> GetAllAssetNames() const;
  // The names of the scenes the bundle holds.
  std::vector<std::string> GetAllScenePaths() const;

  // The asset of that name and type ("Object": the first of that name), or
  // nothing: not in the bundle, of another type, or not loadable (logged).
  Ref<Object> LoadAsset(std::string_view name, std::string_view type = AssetTypes::kObject);
  template <typename T>
  Ref<T> LoadAsset(std::string_view name, std::string_view type) {
    return LoadAsset(name, type).template As<T>();
  }
  std::vector<Ref<Object>> LoadAllAssets(std::string_view type = AssetTypes::kObject);
  // Loads at the start of the next frame.
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name,
                                                     std::string_view type = AssetTypes::kObject);

  // Closes the bundle. With `unloadAllLoadedObjects` every asset loaded from
  // it is destroyed; without, they stay for whoever uses them.
  void Unload(bool unloadAllLoadedObjects);

 protected:
  void CheckDestroyable() const override;

 private:
  friend class AssetBundleCreateRequest;

  explicit AssetBundle(std::unique_ptr<BundleArchive> archive);
  // Registers the opened archive; nothing when its name is taken.
  static Ref<AssetBundle> Open(std::unique_ptr<BundleArchive> archive);

  std::optional<std::size_t> FindAsset(std::string_view name, std::string_view type) const;
  Ref<Object> LoadAt(std::size_t index);
  Ref<Object> LoadNow(std::size_t index);
  void RegisterScenes();
  void UnregisterScenes();

  std::unique_ptr<BundleArchive> archive_;
  std::unordered_map<std::string, std::vector<std::size_t>> byName_;
  std::vector<std::unique_ptr<Object>> loaded_;  // by index position
};

}  // namespace engine
