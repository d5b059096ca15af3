#pragma once

namespace engine {

// Where a canvas draws.
enum class RenderMode {
  ScreenSpaceOverlay,  // over everything, one canvas unit a pixel times the scale factor
  ScreenSpaceCamera,   // on a plane in front of its camera, filling the camera's view
  WorldSpace,          // a rectangle in the world, seen by the cameras
};

}  // namespace engine
