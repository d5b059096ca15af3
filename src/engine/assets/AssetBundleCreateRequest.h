#pragma once

#include <memory>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/scene/AsyncOperation.h"

namespace engine {

// An asynchronous bundle open (AssetBundle::LoadFromFileAsync): the file is
// read and checked on a worker thread, and the bundle is opened on the main
// thread at the start of the first frame after that.
class AssetBundleCreateRequest final : public AsyncOperation {
 public:
  const std::string& Path() const { return path_; }
  // The bundle once done; empty when the file is not a bundle. Asked for
  // before then, it waits for the worker and completes the operation now.
  Ref<AssetBundle> GetAssetBundle();
  // Blocks until the worker has read the file; the operation still
  // completes at the start of a frame.
  void WaitUntilRead();

 private:
  friend class AssetBundle;
  struct Work;

  explicit AssetBundleCreateRequest(std::string path);
  static void Start(const std::shared_ptr<AssetBundleCreateRequest>& request);
  // Main thread: completes the operation once the worker is through; true
  // when done.
  bool TryFinish(bool wait);

  std::string path_;
  std::shared_ptr<Work> work_;
  Ref<AssetBundle> bundle_;
};

}  // namespace engine
