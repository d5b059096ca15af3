#pragma once

#include <memory>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/scene/AsyncOperation.h"

namespace engine {

// An asynchronous asset load (AssetBundle::LoadAssetAsync): the asset is
// loaded on the main thread at the start of the next frame. A bundle
// unloaded meanwhile gives nothing.
class AssetBundleRequest final : public AsyncOperation {
 public:
  // The asset once done, else nothing.
  Ref<Object> GetAsset() const { return asset_; }

 private:
  friend class AssetBundle;

  AssetBundleRequest(Ref<AssetBundle> bundle, std::string name, std::string type)
      : bundle_(std::move(bundle)), name_(std::move(name)), type_(std::move(type)) {}
  static void Start(const std::shared_ptr<AssetBundleRequest>& request);
  void Finish();

  Ref<AssetBundle> bundle_;
  std::string name_;
  std::string type_;
  Ref<Object> asset_;
};

}  // namespace engine
