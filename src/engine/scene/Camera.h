#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// A camera: what part of the world is seen and which layers are drawn.
// Nothing renders yet; the rendering reads these values.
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
  // Bit n set: layer n is drawn.
  int CullingMask() const { return cullingMask_; }
  void SetCullingMask(int mask) { cullingMask_ = mask; }
  bool DrawsLayer(int layer) const;
  // Cameras draw from low depth to high.
  float Depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  Color BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(Color color) { backgroundColor_ = color; }

  // Active and enabled cameras, by depth (ties in enabling order).
  static std::vector<Camera*> AllCameras();
  // The first of AllCameras() tagged "MainCamera", or nullptr.
  static Camera* Main();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool orthographic_ = true;
  float orthographicSize_ = 5;
  int cullingMask_ = kEverything;
  float depth_ = 0;
  Color backgroundColor_{0.19f, 0.3f, 0.47f, 1};
};

}  // namespace engine
