/*
 * Lets the base class start the load but ignores its result, because stepping has to go on until
 * the manifest is stored in the manager.
 */
#include "vesk/assets/AssetBundleLoadManifestOperation.h"

#include "engine/assets/AssetBundleManifest.h"
#include "vesk/assets/AssetBundleManager.h"

namespace vesk {

bool AssetBundleLoadManifestOperation::Update() {
  AssetBundleLoadAssetOperationFull::Update();
  if (Request() && Request()->IsDone()) {
    AssetBundleManager::SetAssetBundleManifestObject(GetAsset().As<engine::AssetBundleManifest>());
    return false;
  }
  return true;
}

}  // namespace vesk
