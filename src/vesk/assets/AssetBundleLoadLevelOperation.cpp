/*
 * Starts the scene load on the first step that finds the bundle and its dependencies open, then
 * leaves further waiting to IsDone.
 */
#include "vesk/assets/AssetBundleLoadLevelOperation.h"

#include "engine/scene/SceneManager.h"
#include "vesk/assets/AssetBundleManager.h"

namespace vesk {

bool AssetBundleLoadLevelOperation::Update() {
  if (request_) return false;
  if (!AssetBundleManager::GetLoadedAssetBundle(bundleName_)) return true;
  request_ = engine::SceneManager::LoadSceneAsync(levelName_);
  return false;
}

}  // namespace vesk
