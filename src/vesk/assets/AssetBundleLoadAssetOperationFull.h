#pragma once

#include <memory>
#include <string>

#include "engine/assets/AssetBundleRequest.h"
#include "vesk/assets/AssetBundleLoadAssetOperation.h"

namespace vesk {

// Loading one asset of a bundle the manager opens: it waits until the
// bundle and its recorded dependencies are open, then loads the asset
// asynchronously. It leaves the manager's list once the load has started;
// from then on its holder polls it.
class AssetBundleLoadAssetOperationFull : public AssetBundleLoadAssetOperation {
 public:
  AssetBundleLoadAssetOperationFull(std::string bundleName, std::string assetName, std::string type)
      : bundleName_(std::move(bundleName)),
        assetName_(std::move(assetName)),
        type_(std::move(type)) {}

  bool Update() override;
  bool IsDone() const override { return request_ && request_->IsDone(); }
  engine::Ref<engine::Object> GetAsset() const override;
  engine::SceneObject* GetSceneObject() override;
  // 1 before the load has started and once it is done.
  float progress() const;

 protected:
  const std::shared_ptr<engine::AssetBundleRequest>& Request() const { return request_; }

 private:
  std::string bundleName_;
  std::string assetName_;
  std::string type_;
  std::shared_ptr<engine::AssetBundleRequest> request_;
};

}  // namespace vesk
