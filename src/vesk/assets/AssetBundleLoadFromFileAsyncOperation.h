#pragma once

#include <memory>
#include <string>

#include "engine/assets/AssetBundleCreateRequest.h"
#include "vesk/assets/AssetBundleDownloadOperation.h"

namespace vesk {

// Opening a bundle file on the engine's worker: done when the engine's
// request is; a file that is not a bundle gives the error
// "<name> is not a valid asset bundle.".
class AssetBundleLoadFromFileAsyncOperation final : public AssetBundleDownloadOperation {
 public:
  AssetBundleLoadFromFileAsyncOperation(std::string assetBundleName,
                                        std::shared_ptr<engine::AssetBundleCreateRequest> request,
                                        bool needUnload)
      : AssetBundleDownloadOperation(std::move(assetBundleName)),
        request_(std::move(request)),
        needUnload_(needUnload) {}

 protected:
  bool downloadIsDone() const override { return !request_ || request_->IsDone(); }
  void FinishDownload() override;

 private:
  std::shared_ptr<engine::AssetBundleCreateRequest> request_;
  bool needUnload_;
};

}  // namespace vesk
