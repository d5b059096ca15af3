/*
 * Calls FinishDownload on the step that finds the download done, then marks the operation done and
 * ends its stepping.
 */
#include "vesk/assets/AssetBundleDownloadOperation.h"

namespace vesk {

bool AssetBundleDownloadOperation::Update() {
  if (done_) return false;
  if (downloadIsDone()) {
    FinishDownload();
    done_ = true;
    return false;
  }
  return true;
}

}  // namespace vesk
