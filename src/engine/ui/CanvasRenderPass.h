#pragma once

namespace engine {

class Canvas;
class Graphic;
class RenderTarget;

// Draws the canvases into an image: root canvases by sorting order, each
// one's graphics in hierarchy order, faded by their canvas groups and clipped
// by their masks. Installed into the screen renderer's overlays by the first
// canvas enabled. Main thread only.
class CanvasRenderPass {
 public:
  static void Install();
  // Lays out and draws every root canvas into `target`.
  static void DrawCanvases(RenderTarget& target);
  static void DrawCanvas(Canvas& canvas, RenderTarget& target);
};

}  // namespace engine
