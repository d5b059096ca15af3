#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Matrix4x4.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// What a camera does with its viewport before drawing.
enum class CameraClearFlags {
  Skybox = 1,      // drawn as the background colour: there are no skyboxes
  SolidColor = 2,  // colour and depth
  Depth = 3,       // depth only: the colour of cameras drawn before stays
  Nothing = 4,
};

// A camera: what part of the world is seen, where on the screen, and which
// layers are drawn. It looks along its transform's forward axis (+z), with +y
// up; screen points are pixels from the lower-left corner of the screen, and
// their z, like a viewport point's, is the distance in front of the camera.
class Camera final : public Behaviour {
 public:
  static constexpr int kEverything = -1;

  Camera() = default;
  Camera(const Camera& other) = default;

  bool Orthographic() const { return orthographic_; }
  void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
  // Half the height of the view, in world units.
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size; }
  // The vertical field of view of a perspective camera, in degrees.
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  float NearClipPlane() const { return nearClipPlane_; }
  void SetNearClipPlane(float distance) { nearClipPlane_ = distance; }
  float FarClipPlane() const { return farClipPlane_; }
  void SetFarClipPlane(float distance) { farClipPlane_ = distance; }
  // Bit n set: layer n is drawn.
  int CullingMask() const { return cullingMask_; }
  void SetCullingMask(int mask) { cullingMask_ = mask; }
  bool DrawsLayer(int layer) const;
  // Cameras draw from low depth to high.
  float Depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  Color BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(Color color) { backgroundColor_ = color; }
  CameraClearFlags ClearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
  // The part of the screen drawn into, as fractions of it; kept inside 0..1.
  Rect ViewportRect() const { return rect_; }
  void SetViewportRect(Rect rect);

  // The viewport in pixels of a target of that size (the screen's when not
  // given), and its width over its height.
  Rect PixelRect() const;
  Rect PixelRect(int targetWidth, int targetHeight) const;
  float Aspect() const;

  // World to camera space: x right, y up, z the distance in front.
  Matrix4x4 WorldToCameraMatrix() const;
  // Camera space to clip space: x, y and z in -w..w are inside the view,
  // z = -w on the near plane. The aspect is the viewport's.
  Matrix4x4 ProjectionMatrix(float aspect) const;

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;

  // Active and enabled cameras, by depth (ties in enabling order).
  static std::vector<Camera*> AllCameras();
  // Whether any camera is active and enabled; costs nothing to ask.
  static bool AnyCamera();
  // The first of AllCameras() tagged "MainCamera", or nullptr.
  static Camera* Main();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Half the view's width and height at one unit in front (perspective) or
  // anywhere (orthographic).
  Vector2 HalfExtent(float aspect) const;

  bool orthographic_ = true;
  float orthographicSize_ = 5;
  float fieldOfView_ = 60;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000;
  int cullingMask_ = kEverything;
  float depth_ = 0;
  Color backgroundColor_{0.19f, 0.3f, 0.47f, 1};
  CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
  Rect rect_{0, 0, 1, 1};
};

}  // namespace engine
