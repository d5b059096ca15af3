/*
 * Converts points between world, screen and UI coordinates by passing them through the cameras.
 * Register puts a canvas and a UI camera into one process-wide slot, and the conversions look them
 * up again on each call. A conversion that finds a piece it needs absent returns a zero vector, so
 * registration has to come before useful results.
 */
#include "vesk/io/UiSpace.h"

#include "engine/scene/Camera.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace vesk {
namespace {

struct Space {
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::Camera> uiCamera;
};

// Built on first use and never destroyed, so the slot can still be used while other statics are
// torn down at exit.
Space& State() {
  static auto* space = new Space();
  return *space;
}

engine::Camera* OrMain(engine::Camera* camera) {
  return camera != nullptr ? camera : engine::Camera::Main();
}

}  // namespace

void UiSpace::Register(engine::Canvas* canvas, engine::Camera* uiCamera) {
  State() = Space{canvas, uiCamera};
}

// A late call for an old canvas leaves a newer registration alone: after registering A and then B,
// clearing A changes nothing.
void UiSpace::Clear(const engine::Canvas* canvas) {
  if (State().canvas.Get() == canvas) State() = Space{};
}

engine::Canvas* UiSpace::UiCanvas() { return State().canvas.Get(); }
engine::Camera* UiSpace::UiCamera() { return State().uiCamera.Get(); }

engine::Vector3 UiSpace::WorldToScreenPoint(engine::Vector3 pos, engine::Camera* camera) {
  engine::Camera* eye = OrMain(camera);
  if (UiCamera() == nullptr || eye == nullptr) return {};
  return eye->WorldToScreenPoint(pos);
}

engine::Vector3 UiSpace::WorldToUIPoint(engine::Vector3 pos, engine::Camera* camera) {
  engine::Camera* eye = OrMain(camera);
  engine::Camera* ui = UiCamera();
  if (eye == nullptr || ui == nullptr) return {};
  // Screen pixels are the common ground of the two cameras: the viewing camera projects the point,
  // then the UI camera turns that pixel position back into a world position.
  engine::Vector3 world = ui->ScreenToWorldPoint(eye->WorldToScreenPoint(pos));
  world.z = 0;
  return world;
}

// The canvas lies at its plane distance in front of its camera; an overlay
// canvas's world space is the screen's pixels.
engine::Vector3 UiSpace::ScreenToUIPoint(engine::Vector3 pos, engine::Camera*) {
  engine::Canvas* canvas = UiCanvas();
  engine::RectTransform* rect =
      canvas != nullptr ? canvas->GetSceneObject()->GetRectTransform() : nullptr;
  if (rect == nullptr) return {};
  engine::Canvas::ForceUpdateCanvases();
  const engine::Camera* viewer = canvas->RootCanvas()->ViewingCamera();
  const engine::Vector3 world =
      viewer != nullptr ? viewer->ScreenToWorldPoint({pos.x, pos.y, canvas->PlaneDistance()})
                        : engine::Vector3{pos.x, pos.y, 0};
  engine::Vector3 local = rect->InverseTransformPoint(world);
  local.z = 0;
  return local;
}

engine::Vector3 UiSpace::ScreenToWorldPos(engine::Vector3 pos, engine::Camera* camera) {
  engine::Camera* eye = OrMain(camera);
  if (eye == nullptr) return {};
  engine::Vector3 world = eye->ScreenToWorldPoint(pos);
  world.z = 0;
  return world;
}

}  // namespace vesk
