#include "engine/scene/Camera.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

std::vector<Camera*>& EnabledCameras() {
  static auto* cameras = new std::vector<Camera*>();
  return *cameras;
}

}  // namespace

bool Camera::DrawsLayer(int layer) const {
  return layer >= 0 && layer < 32 && (cullingMask_ & (1 << layer)) != 0;
}

std::vector<Camera*> Camera::AllCameras() {
  std::vector<Camera*> cameras = EnabledCameras();
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth_ < b->depth_; });
  return cameras;
}

Camera* Camera::Main() {
  for (Camera* camera : AllCameras()) {
    if (camera->GetSceneObject()->CompareTag("MainCamera")) return camera;
  }
  return nullptr;
}

void Camera::OnEnable() { EnabledCameras().push_back(this); }

void Camera::OnDisable() { std::erase(EnabledCameras(), this); }

}  // namespace engine
