/*
 * Splits opening a bundle between a pool thread, which reads the archive into a shared Work, and
 * the main thread, which opens the bundle from it in TryFinish. The frame queue polls that step
 * without waiting, while GetAssetBundle blocks until the archive has been read.
 */
#include "engine/assets/AssetBundleCreateRequest.h"

#include <condition_variable>
#include <mutex>

#include "engine/assets/AsyncLoadQueue.h"
#include "engine/core/ThreadPool.h"

namespace engine {

struct AssetBundleCreateRequest::Work {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::unique_ptr<BundleArchive> archive;
};

AssetBundleCreateRequest::AssetBundleCreateRequest(std::string path)
    : path_(std::move(path)), work_(std::make_shared<Work>()) {}

void AssetBundleCreateRequest::Start(const std::shared_ptr<AssetBundleCreateRequest>& request) {
  // The task captures the Work and a copy of the path, not the request, so bundle_ is only touched
  // on the main thread.
  ThreadPool::Shared().Submit([work = request->work_, path = request->path_] {
    auto archive = BundleArchive::OpenFile(path);
    std::lock_guard lock(work->mutex);
    work->archive = std::move(archive);
    work->done = true;
    work->finished.notify_all();
  });
  AsyncLoadQueue::Add([request] { return request->TryFinish(false); });
}

Ref<AssetBundle> AssetBundleCreateRequest::GetAssetBundle() {
  TryFinish(true);
  return bundle_;
}

void AssetBundleCreateRequest::WaitUntilRead() {
  std::unique_lock lock(work_->mutex);
  work_->finished.wait(lock, [this] { return work_->done; });
}

bool AssetBundleCreateRequest::TryFinish(bool wait) {
  // After GetAssetBundle has finished the operation, the queued step still runs once more;
  // returning true here ends it without opening the moved-out archive again.
  if (IsDone()) return true;
  std::unique_ptr<BundleArchive> archive;
  {
    std::unique_lock lock(work_->mutex);
    if (wait) work_->finished.wait(lock, [this] { return work_->done; });
    if (!work_->done) return false;
    archive = std::move(work_->archive);
  }
  bundle_ = AssetBundle::Open(std::move(archive));
  Complete();
  return true;
}

}  // namespace engine
