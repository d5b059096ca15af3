/*
 * Turns the finished request into a LoadedAssetBundle or an error text. A missing request counts
 * as done, so it ends here with the same error.
 */
#include "vesk/assets/AssetBundleLoadFromFileAsyncOperation.h"

#include "engine/core/Formatter.h"

namespace vesk {

void AssetBundleLoadFromFileAsyncOperation::FinishDownload() {
  engine::Ref<engine::AssetBundle> bundle =
      request_ ? request_->GetAssetBundle() : engine::Ref<engine::AssetBundle>();
  if (!bundle) {
    SetError(engine::Formatter::Format("{0} is not a valid asset bundle.", {assetBundleName()}));
  } else {
    SetAssetBundle(std::make_shared<LoadedAssetBundle>(bundle, assetBundleName(), needUnload_));
  }
  request_ = nullptr;
}

}  // namespace vesk
