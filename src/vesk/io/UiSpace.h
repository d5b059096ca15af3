#pragma once

#include "engine/core/Math.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

namespace vesk {

// The UI canvas and UI camera that the UI manager registers on set-up, and
// the conversions between world, screen and UI coordinates the game
// utilities offer. A missing camera means the main camera; missing pieces
// give (0, 0, 0). Main thread only.
class UiSpace {
 public:
  static void Register(engine::Canvas* canvas, engine::Camera* uiCamera);
  // Forgets both when `canvas` is the registered one.
  static void Clear(const engine::Canvas* canvas);
  static engine::Canvas* UiCanvas();
  static engine::Camera* UiCamera();

  static engine::Vector3 WorldToScreenPoint(engine::Vector3 pos, engine::Camera* camera);
  static engine::Vector3 WorldToUIPoint(engine::Vector3 pos, engine::Camera* camera);
  static engine::Vector3 ScreenToUIPoint(engine::Vector3 pos, engine::Camera* camera);
  static engine::Vector3 ScreenToWorldPos(engine::Vector3 pos, engine::Camera* camera);
};

}  // namespace vesk
