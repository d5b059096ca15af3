/*
 * Ties a reference on a bundle to the life of a scene object: Attach stores the bundle's name on
 * it, and OnDestroy gives that name back for unloading.
 */
#include "vesk/assets/AssetBundleReference.h"

#include "engine/scene/ComponentRegistry.h"
#include "vesk/assets/AssetBundleManager.h"

namespace vesk {

AssetBundleReference& AssetBundleReference::Attach(engine::SceneObject& object,
                                                   std::string bundleName) {
  engine::ComponentRegistry::RegisterComponent<AssetBundleReference>(kClassName);
  auto* reference = object.GetComponent<AssetBundleReference>();
  if (reference == nullptr) reference = object.AddComponent<AssetBundleReference>();
  reference->assetBundleName = std::move(bundleName);
  return *reference;
}

void AssetBundleReference::OnDestroy() {
  // An empty name means no bundle was named, so nothing is released.
  if (!assetBundleName.empty()) {
    AssetBundleManager::UnloadAssetBundle(assetBundleName, true, GetSceneObject()->Name());
  }
}

}  // namespace vesk
