#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTarget.h"

namespace engine {

class Texture2D;

// The immediate-mode GUI of a frame. Every frame, drawn or not, the screen
// renderer runs OnGUI of each behaviour that draws GUI, which records its
// drawing here (through engine::GUI); after the cameras and the canvases the
// records are drawn from the highest GUI depth to the lowest, so a lower
// depth lies on top, and in call order within one depth. Positions are
// screen pixels from the top-left corner, y downwards. A button hears a
// touch that went down and up inside it while it was the topmost button
// there, and reports the click in the next frame's OnGUI. Each OnGUI starts
// at depth 0 and colour white. With no behaviour drawing GUI it costs
// nothing. Main thread only.
class GuiPass {
 public:
  struct Vertex {
    Vector2 position;  // GUI pixels
    Vector2 uv;
    Color color{1, 1, 1, 1};
  };

  // OnGUI of every behaviour that draws GUI, then this frame's touches for
  // the buttons they placed.
  static void Run();
  // Whether this frame's OnGUI calls drew anything.
  static bool HasDrawing();
  // This frame's GUI into `target`, which is the screen.
  static void Draw(RenderTarget& target);

  // For OnGUI calls.
  static int Depth();
  static void SetDepth(int depth);
  static Color CurrentColor();
  static void SetColor(Color color);
  // Triangles at the current depth; no texture draws the vertex colours. A
  // texture destroyed before drawing leaves its triangles out.
  static void AddTriangles(Texture2D* texture, std::vector<Vertex> vertices,
                           std::vector<std::uint32_t> indices);
  // A button's place at the current depth; whether it was clicked by the
  // last frame's touches. Buttons are told apart by their behaviour and
  // their order in its OnGUI.
  static bool AddButton(Rect rect);

  // Forgets every record, click and press; for tests.
  static void Reset();
};

}  // namespace engine
