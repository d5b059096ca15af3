#pragma once

#include <memory>
#include <string>

#include "vesk/assets/AssetBundleLoadOperation.h"
#include "vesk/assets/LoadedAssetBundle.h"

namespace vesk {

// An operation that opens a bundle: done once the open has finished, with
// the opened bundle or an error text.
class AssetBundleDownloadOperation : public AssetBundleLoadOperation {
 public:
  explicit AssetBundleDownloadOperation(std::string assetBundleName)
      : assetBundleName_(std::move(assetBundleName)) {}

  bool Update() override;
  bool IsDone() const override { return done_; }

  const std::string& assetBundleName() const { return assetBundleName_; }
  const std::shared_ptr<LoadedAssetBundle>& assetBundle() const { return assetBundle_; }
  const std::string& error() const { return error_; }

 protected:
  virtual bool downloadIsDone() const = 0;
  virtual void FinishDownload() = 0;
  void SetAssetBundle(std::shared_ptr<LoadedAssetBundle> bundle) {
    assetBundle_ = std::move(bundle);
  }
  void SetError(std::string error) { error_ = std::move(error); }

 private:
  bool done_ = false;
  std::string assetBundleName_;
  std::shared_ptr<LoadedAssetBundle> assetBundle_;
  std::string error_;
};

}  // namespace vesk
