/*
 * Keeps a registry of enabled canvases, fits screen-mode root canvases to their pixels, and
 * supplies the matrices and the graphic order that drawing needs. Nested canvases defer to their
 * root for scale factor and camera. ForceUpdateCanvases sizes the roots before it runs the pending
 * layout rebuilds, so those work from current root sizes. The list of graphics is cached for the
 * frame and refilled when marked stale.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/render/TransformMatrix.h"
#include "engine/scene/Camera.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/CanvasRenderPass.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {
namespace {

// Canvases stand here in the order they were enabled, which RootCanvases relies on for ties.
std::vector<Canvas*>& EnabledCanvases() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

// Maps screen pixels 0..width, 0..height onto clip space.
Matrix4x4 PixelsToClip(int width, int height) {
  Matrix4x4 m;
  // With a width of 800, x = 0 lands on -1, 400 on 0 and 800 on 1. The lower bound of 1 avoids
  // dividing by zero for an empty screen.
  m.m[0][0] = 2.0f / static_cast<float>(std::max(width, 1));
  m.m[0][3] = -1;
  m.m[1][1] = 2.0f / static_cast<float>(std::max(height, 1));
  m.m[1][3] = -1;
  // Flattens z, so an overlay graphic's depth has no effect on where it lands in clip space.
  m.m[2][2] = 0;
  return m;
}

}  // namespace

// Copies the settings only. The graphic cache starts empty and stale because its pointers belong
// to the original's hierarchy, and the copy joins the registry in its own OnEnable.
Canvas::Canvas(const Canvas& other)
    : Behaviour(other),
      renderMode_(other.renderMode_),
      worldCamera_(other.worldCamera_),
      planeDistance_(other.planeDistance_),
      sortingOrder_(other.sortingOrder_) {}

// Erasing here as well as in OnDisable means the registry can't keep a pointer to a destroyed
// canvas.
Canvas::~Canvas() { std::erase(EnabledCanvases(), this); }

void Canvas::SetRenderMode(RenderMode mode) {
  renderMode_ = mode;
  MarkPlacementChanged();
}

void Canvas::SetWorldCamera(Camera* camera) {
  worldCamera_ = camera;
  MarkPlacementChanged();
}

void Canvas::MarkPlacementChanged() {
  if (Transform* transform = GetTransform()) transform->MarkMoved();
}

void Canvas::OnEnable() {
  MarkPlacementChanged();
  EnabledCanvases().push_back(this);
  CanvasRenderPass::Install();
}

void Canvas::OnDisable() {
  MarkPlacementChanged();
  std::erase(EnabledCanvases(), this);
}

// The scaler beside the root decides, also for nested canvases. A missing or disabled scaler gives
// 1.
float Canvas::ScaleFactor() const {
  const Canvas* root = RootCanvas();
  const CanvasScaler* scaler = root ? root->GetComponent<CanvasScaler>() : nullptr;
  if (scaler == nullptr || !scaler->Enabled()) return 1;
  const Camera* camera = root->ViewingCamera();
  // A canvas seen by a camera scales with that camera's viewport, not with the whole screen.
  const Rect pixels = camera ? camera->PixelRect()
                             : Rect{0, 0, static_cast<float>(Screen::Width()),
                                    static_cast<float>(Screen::Height())};
  const float factor = scaler->ScaleFactorFor(pixels.width, pixels.height);
  // UpdateRootLayout divides by this value, so zero and negative factors become 1.
  return factor > 0 ? factor : 1;
}

bool Canvas::IsRootCanvas() const {
  const Transform* parent = GetTransform() ? GetTransform()->Parent() : nullptr;
  // The search starts at the parent so that the canvas doesn't find itself.
  return parent == nullptr || parent->GetComponentInParent<Canvas>() == nullptr;
}

Canvas* Canvas::RootCanvas() const {
  const Canvas* canvas = this;
  // A canvas that isn't a root has a transform and a parent, as IsRootCanvas checked both, so the
  // chain below needs no null checks. Each pass moves further up, which ends the loop.
  while (!canvas->IsRootCanvas()) {
    canvas = canvas->GetTransform()->Parent()->GetComponentInParent<Canvas>();
  }
  return const_cast<Canvas*>(canvas);
}

Camera* Canvas::ViewingCamera() const {
  switch (renderMode_) {
    case RenderMode::ScreenSpaceOverlay:
      return nullptr;
    case RenderMode::ScreenSpaceCamera:
      return worldCamera_.Get();
    case RenderMode::WorldSpace:
      return worldCamera_ ? worldCamera_.Get() : Camera::Main();
  }
  return nullptr;
}

void Canvas::UpdateRootLayout() {
  RectTransform* rect = GetSceneObject() ? GetSceneObject()->GetRectTransform() : nullptr;
  if (rect == nullptr || !IsRootCanvas() || renderMode_ == RenderMode::WorldSpace) return;
  const float scale = ScaleFactor();
  const Camera* camera = ViewingCamera();
  const Rect pixels = camera ? camera->PixelRect()
                             : Rect{0, 0, static_cast<float>(Screen::Width()),
                                    static_cast<float>(Screen::Height())};
  // The size is in canvas units: 1600x1200 pixels at scale 2 give 800x600, and the local scale set
  // below brings it back to full size.
  rect->DriveRootSize({pixels.width / scale, pixels.height / scale});
  rect->SetPivot({0.5f, 0.5f});
  rect->SetLocalRotation(Quaternion::Identity());
  if (camera == nullptr) {
    // In an overlay one world unit is one pixel. The pivot is central, so a 1600x1200 screen puts
    // it at (800, 600).
    rect->SetLocalPosition({pixels.width / 2, pixels.height / 2, 0});
    rect->SetLocalScale({scale, scale, 1});
    return;
  }
  // One screen pixel in world units at the plane, so the canvas fills the view.
  const float viewHeight =
      camera->Orthographic()
          ? 2 * camera->OrthographicSize()
          : 2 * planeDistance_ * std::tan(camera->FieldOfView() * 3.14159265f / 360.0f);
  // A perspective camera with a field of view of 90 and a plane distance of 100 sees a height of 2
  // * 100 * tan(45°) = 200 units. On 1000 pixels that makes 0.2 units per pixel.
  const float worldPerPixel = viewHeight / std::max(pixels.height, 1.0f);
  const Transform* eye = camera->GetTransform();
  rect->SetPosition(eye->Position() + eye->Rotation() * Vector3{0, 0, planeDistance_});
  rect->SetRotation(eye->Rotation());
  rect->SetLocalScale({worldPerPixel * scale, worldPerPixel * scale, worldPerPixel * scale});
}

Vector2 Canvas::WorldToScreenPoint(Vector3 world) const {
  return WorldToScreenPoint(RootCanvas()->ViewingCamera(), world);
}

Vector2 Canvas::WorldToScreenPoint(const Camera* camera, Vector3 world) {
  // Overlay canvases are laid out in pixels, so world coordinates already are screen coordinates.
  if (camera == nullptr) return {world.x, world.y};
  const Vector3 screen = camera->WorldToScreenPoint(world);
  return {screen.x, screen.y};
}

Matrix4x4 Canvas::WorldToClipMatrix(int screenWidth, int screenHeight) const {
  const Camera* camera = RootCanvas()->ViewingCamera();
  if (camera == nullptr) return PixelsToClip(screenWidth, screenHeight);
  const Rect pixels = camera->PixelRect(screenWidth, screenHeight);
  const float aspect = pixels.height > 0 ? pixels.width / pixels.height : 1;
  // Clip space of the camera's viewport, then onto the whole screen.
  Matrix4x4 viewportToScreen;
  const float w = static_cast<float>(std::max(screenWidth, 1));
  const float h = static_cast<float>(std::max(screenHeight, 1));
  viewportToScreen.m[0][0] = pixels.width / w;
  // A viewport covering the right half of a 1000 pixel screen (x 500, width 500) gets scale 0.5
  // and offset 1500 / 1000 - 1 = 0.5, so its -1..1 becomes 0..1.
  viewportToScreen.m[0][3] = (2 * pixels.x + pixels.width) / w - 1;
  viewportToScreen.m[1][1] = pixels.height / h;
  viewportToScreen.m[1][3] = (2 * pixels.y + pixels.height) / h - 1;
  // Applied from right to left: world to camera, camera to the viewport's clip space, then
  // viewport to screen.
  return viewportToScreen * camera->ProjectionMatrix(aspect) * camera->WorldToCameraMatrix();
}

const std::vector<Graphic*>& Canvas::GraphicsInOrder() {
  if (graphicsStale_ || graphicsFrame_ != Time::FrameCount()) {
    graphics_.clear();
    if (GetTransform() != nullptr) CollectGraphics(*GetTransform());
    // Each graphic learns its place in the drawing order, so depths are only as fresh as the last
    // refill.
    for (std::size_t i = 0; i < graphics_.size(); ++i) graphics_[i]->depth_ = static_cast<int>(i);
    graphicsStale_ = false;
    graphicsFrame_ = Time::FrameCount();
  }
  return graphics_;
}

void Canvas::CollectGraphics(const Transform& transform) {
  const SceneObject* object = transform.GetSceneObject();
  // An inactive object cuts off its whole subtree.
  if (object == nullptr || !object->ActiveInHierarchy()) return;
  // An object's own graphics go in before its children's, so children draw over their parents. The
  // walk doesn't stop at nested canvases; their graphics join this list.
  for (Graphic* graphic : object->GetComponents<Graphic>()) {
    if (graphic->IsActiveAndEnabled()) graphics_.push_back(graphic);
  }
  for (const Transform* child : transform.Children()) CollectGraphics(*child);
}

std::vector<Canvas*> Canvas::RootCanvases() {
  std::vector<Canvas*> roots;
  for (Canvas* canvas : EnabledCanvases()) {
    if (canvas->IsRootCanvas()) roots.push_back(canvas);
  }
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    return a->SortingOrder() < b->SortingOrder();
  });
  return roots;
}

void Canvas::ForceUpdateCanvases() {
  // RootCanvases returns a fresh vector, so changes to the registry during layout don't disturb
  // the loop.
  for (Canvas* canvas : RootCanvases()) canvas->UpdateRootLayout();
  LayoutRebuilder::RebuildPending();
}

}  // namespace engine
