/*
 * Finds or builds the one manager in the scene and passes device questions on to the layer it
 * owns. Instance fills the shared reference, and Native makes the layer that the forwarding
 * methods use.
 */
#include "vesk/io/NativeManager.h"

#include "engine/scene/SceneObject.h"
#include "vesk/io/NativeAndroid.h"

namespace vesk {

engine::Ref<NativeManager> NativeManager::instance_;

NativeManager* NativeManager::Instance() {
  if (instance_) {
    return instance_.Get();
  }
  engine::SceneObject* root = engine::SceneObject::Find("/" + std::string(kSingletonObject));
  if (root == nullptr) {
    root = engine::SceneObject::Create(std::string(kSingletonObject));
    engine::SceneObject::DontDestroyOnLoad(*root);
  }
  // A manager already placed on the object is taken over, so a second one is not added beside it.
  NativeManager* manager = root->GetComponent<NativeManager>();
  if (manager == nullptr) {
    manager = root->AddComponent<NativeManager>();
  }
  instance_ = manager;
  return manager;
}

bool NativeManager::isWifi() { return Native().isWifi(); }

std::string NativeManager::GetUniqueIdentifier() { return Native().GetUniqueIdentifier(); }

bool NativeManager::isAssetsFileExists(std::string_view filePath) {
  return Native().isFileExists(filePath);
}

void NativeManager::DownloadAPK(std::string_view /*url*/, std::int32_t /*apkSize*/) {
  downloadApkProgress_ = 0;
}

// The result is dropped: the call is there to make the layer now rather than at the first
// question.
void NativeManager::Awake() { Native(); }

// Made when the behaviour wakes; an object added while inactive makes it on
// first use instead.
NativeAbstract& NativeManager::Native() {
  if (!nativeObj_) {
    nativeObj_ = std::make_unique<NativeAndroid>();
  }
  return *nativeObj_;
}

}  // namespace vesk
