/*
 * Starts one asynchronous asset load when its bundle is ready and hands out the result, as the
 * asset itself or as a new scene object.
 */
#include "vesk/assets/AssetBundleLoadAssetOperationFull.h"

#include "engine/assets/ObjectTemplate.h"
#include "vesk/assets/AssetBundleManager.h"
#include "vesk/assets/AssetBundleReference.h"

namespace vesk {

bool AssetBundleLoadAssetOperationFull::Update() {
  if (request_) return false;
  std::shared_ptr<LoadedAssetBundle> bundle = AssetBundleManager::GetLoadedAssetBundle(bundleName_);
  if (!bundle) return true;
  if (bundle->m_AssetBundle) request_ = bundle->m_AssetBundle->LoadAssetAsync(assetName_, type_);
  return false;
}

engine::Ref<engine::Object> AssetBundleLoadAssetOperationFull::GetAsset() const {
  // IsDone also checks that request_ is set, so the dereference is reached only with a request.
  return IsDone() ? request_->GetAsset() : engine::Ref<engine::Object>();
}

engine::SceneObject* AssetBundleLoadAssetOperationFull::GetSceneObject() {
  auto objectTemplate = GetAsset().As<engine::ObjectTemplate>();
  // Null while the load is still running, and also when the asset is not an object template.
  if (!objectTemplate) return nullptr;
  engine::SceneObject* copy = objectTemplate->Instantiate();
  AssetBundleReference::Attach(*copy, bundleName_);
  return copy;
}

float AssetBundleLoadAssetOperationFull::progress() const {
  return !request_ || IsDone() ? 1.0f : request_->Progress();
}

}  // namespace vesk
