#pragma once

#include <memory>
#include <string>

#include "engine/scene/SceneLoadOperation.h"
#include "vesk/assets/AssetBundleLoadOperation.h"

namespace vesk {

// Loading a level from a bundle: once the bundle and its dependencies are
// open, the scene of that name replaces all loaded scenes.
class AssetBundleLoadLevelOperation final : public AssetBundleLoadOperation {
 public:
  AssetBundleLoadLevelOperation(std::string bundleName, std::string levelName)
      : bundleName_(std::move(bundleName)), levelName_(std::move(levelName)) {}

  bool Update() override;
  bool IsDone() const override { return request_ && request_->IsDone(); }

 private:
  std::string bundleName_;
  std::string levelName_;
  std::shared_ptr<engine::SceneLoadOperation> request_;
};

}  // namespace vesk
