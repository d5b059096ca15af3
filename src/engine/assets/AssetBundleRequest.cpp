/*
 * Queues a step that runs once, keeps the request alive until then and completes it even without a
 * bundle.
 */
#include "engine/assets/AssetBundleRequest.h"

#include "engine/assets/AsyncLoadQueue.h"

namespace engine {

void AssetBundleRequest::Start(const std::shared_ptr<AssetBundleRequest>& request) {
  AsyncLoadQueue::Add([request] {
    request->Finish();
    return true;
  });
}

void AssetBundleRequest::Finish() {
  if (bundle_) asset_ = bundle_->LoadAsset(name_, type_);
  Complete();
}

}  // namespace engine
