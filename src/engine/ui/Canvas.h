#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Matrix4x4.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RenderMode.h"

namespace engine {

class Graphic;
class RectTransform;

// The root of a tree of UI graphics. A root canvas in a screen mode lays its
// rect transform over the screen (divided by the scale factor of a
// CanvasScaler beside it); its graphics draw after the cameras, in the order
// of the hierarchy, canvases by sorting order. Main thread only.
class Canvas final : public Behaviour {
 public:
  Canvas() = default;
  Canvas(const Canvas& other);
  ~Canvas() override;

  RenderMode GetRenderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode);
  // The camera of a camera-mode canvas (without one it acts as an overlay)
  // and the one that sees a world-space canvas (Camera::Main() when unset).
  Camera* WorldCamera() const { return worldCamera_.Get(); }
  void SetWorldCamera(Camera* camera);
  float PlaneDistance() const { return planeDistance_; }
  void SetPlaneDistance(float distance) { planeDistance_ = distance; }
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // Canvas units to screen pixels: the scaler's factor, else 1.
  float ScaleFactor() const;
  bool IsRootCanvas() const;
  Canvas* RootCanvas() const;

  // Places a screen-mode root canvas over the screen. Does nothing for
  // world-space and nested canvases.
  void UpdateRootLayout();
  // World space to screen pixels, and on to clip space of a screen of that size.
  Vector2 WorldToScreenPoint(Vector3 world) const;
  // The same through a root canvas' viewing camera (nullptr for an overlay).
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
  Matrix4x4 WorldToClipMatrix(int screenWidth, int screenHeight) const;
  // The camera that shows this canvas, or nullptr for an overlay.
  Camera* ViewingCamera() const;

  // The active graphics below this canvas in drawing order (the hierarchy's
  // order, depth first); rebuilt at most once a frame unless marked.
  const std::vector<Graphic*>& GraphicsInOrder();
  void MarkGraphicsChanged() { graphicsStale_ = true; }

  // Active and enabled root canvases by sorting order (ties in enabling order).
  static std::vector<Canvas*> RootCanvases();
  // Lays out every root canvas and runs the pending layout rebuilds: the
  // drawing pass and the event system call it before they look at rects.
  static void ForceUpdateCanvases();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Where its graphics land may have changed without a transform moving.
  void MarkPlacementChanged();

 private:
  void CollectGraphics(const class Transform& transform);

  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera_;
  float planeDistance_ = 100;
  int sortingOrder_ = 0;
  std::vector<Graphic*> graphics_;
  bool graphicsStale_ = true;
  int graphicsFrame_ = -1;
};

}  // namespace engine
