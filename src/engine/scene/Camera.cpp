/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * World points go through the camera's transform into view space, are divided by HalfExtent to
 * give -1..1, and are then mapped to 0..1; the reverse path undoes these steps in opposite order.
 * Screen conversions add the pixel rectangle on top. OnEnable and OnDisable maintain the shared
 * list that AllCameras, AnyCamera and Main read.
 */
#include "engine/scene/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;

std::vector<Camera*>& EnabledCameras() {
  static auto* cameras = new std::vector<Camera*>();
  return *cameras;
}

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

}  // namespace

bool Camera::DrawsLayer(int layer) const {
  // The range test comes first because shifting by a negative count or by 32 and more is
  // undefined. The mask -1 has all bits set and so accepts layers 0 to 31.
  return layer >= 0 && layer < 32 && (cullingMask_ & (1 << layer)) != 0;
}

void Camera::SetViewportRect(Rect rect) {
  const float left = Clamp01(rect.x);
  const float bottom = Clamp01(rect.y);
  const float right = Clamp01(rect.x + rect.width);
  const float top = Clamp01(rect.y + rect.height);
  rect_ = {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}

Rect Camera::PixelRect() const { return PixelRect(Screen::Width(), Screen::Height()); }

Rect Camera::PixelRect(int targetWidth, int targetHeight) const {
  const auto width = static_cast<float>(targetWidth);
  const auto height = static_cast<float>(targetHeight);
  return {rect_.x * width, rect_.y * height, rect_.width * width, rect_.height * height};
}

float Camera::Aspect() const {
  const Rect pixels = PixelRect();
  return pixels.height > 0 ? pixels.width / pixels.height : 1.0f;
}

// For a field of view of 60 degrees the half height is tan(30°), about 0.577 per unit of distance,
// so callers multiply by z. The orthographic size applies at any distance.
Vector2 Camera::HalfExtent(float aspect) const {
  const float halfHeight =
      orthographic_ ? orthographicSize_ : std::tan(fieldOfView_ * 0.5f * kDegreesToRadians);
  return {halfHeight * aspect, halfHeight};
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
  const Transform* transform = GetTransform();
  // Uses scale 1 in place of the object's own, so scaling a camera's object does not stretch the
  // view.
  const Matrix4x4 cameraToWorld =
      transform ? Matrix4x4::TRS(transform->Position(), transform->Rotation(), {1, 1, 1})
                : Matrix4x4::Identity();
  Matrix4x4 worldToCamera;
  cameraToWorld.Invert(worldToCamera);
  return worldToCamera;
}

Matrix4x4 Camera::ProjectionMatrix(float aspect) const {
  const Vector2 half = HalfExtent(aspect);
  const float near = nearClipPlane_;
  const float far = farClipPlane_;
  // Equal clip planes would divide by zero, so a tiny depth stands in.
  const float depth = far - near != 0 ? far - near : 1e-6f;
  Matrix4x4 projection;
  projection.m[0][0] = half.x != 0 ? 1 / half.x : 0;
  projection.m[1][1] = half.y != 0 ? 1 / half.y : 0;
  if (orthographic_) {
    projection.m[2][2] = 2 / depth;
    projection.m[2][3] = -(far + near) / depth;
  } else {
    // With near 1 and far 3 these give 2z - 3, and w is z: z 1 yields -1/1 = -1 and z 3 yields 3/3
    // = 1.
    projection.m[2][2] = (far + near) / depth;
    projection.m[2][3] = -2 * far * near / depth;
    projection.m[3][2] = 1;
    projection.m[3][3] = 0;
  }
  return projection;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 view = WorldToCameraMatrix().MultiplyPoint3x4(world);
  const Vector2 half = HalfExtent(Aspect());
  // A point in the camera's own plane (z 0) is left undivided. Behind a perspective camera z is
  // negative and x and y come out mirrored, so callers should check the returned z.
  const float scale = orthographic_ || view.z == 0 ? 1 : 1 / view.z;
  const float x = half.x != 0 ? view.x * scale / half.x : 0;
  const float y = half.y != 0 ? view.y * scale / half.y : 0;
  return {(x + 1) * 0.5f, (y + 1) * 0.5f, view.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Vector2 half = HalfExtent(Aspect());
  // Perspective spreads with distance, so the z of the input matters: at z 0 every viewport point
  // lands on the camera's position.
  const float scale = orthographic_ ? 1 : viewport.z;
  const Vector3 view{(viewport.x * 2 - 1) * half.x * scale, (viewport.y * 2 - 1) * half.y * scale,
                     viewport.z};
  const Transform* transform = GetTransform();
  if (transform == nullptr) return view;
  return Matrix4x4::TRS(transform->Position(), transform->Rotation(), {1, 1, 1})
      .MultiplyPoint3x4(view);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  const Rect pixels = PixelRect();
  // An empty viewport gives 0 here. Otherwise a viewport starting at pixel 400 and 400 wide maps
  // screen x 600 to 0.5.
  const float x = pixels.width != 0 ? (screen.x - pixels.x) / pixels.width : 0;
  const float y = pixels.height != 0 ? (screen.y - pixels.y) / pixels.height : 0;
  return {x, y, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  const Rect pixels = PixelRect();
  return {pixels.x + viewport.x * pixels.width, pixels.y + viewport.y * pixels.height, viewport.z};
}

std::vector<Camera*> Camera::AllCameras() {
  std::vector<Camera*> cameras = EnabledCameras();
  // Sorts a copy, so the shared list keeps its enabling order, which the stable sort preserves
  // among equal depths.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth_ < b->depth_; });
  return cameras;
}

bool Camera::AnyCamera() { return !EnabledCameras().empty(); }

Camera* Camera::Main() {
  for (Camera* camera : AllCameras()) {
    if (camera->GetSceneObject()->CompareTag("MainCamera")) return camera;
  }
  return nullptr;
}

void Camera::OnEnable() { EnabledCameras().push_back(this); }

void Camera::OnDisable() { std::erase(EnabledCameras(), this); }

}  // namespace engine
