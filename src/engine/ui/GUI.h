#pragma once

#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class Texture2D;

// What a behaviour's OnGUI draws: textures, labels and buttons in screen
// pixels from the top-left corner, y downwards, tinted by the current colour
// and placed at the current depth (a lower depth lies on top). Each OnGUI
// starts at depth 0 and colour white. Text comes from the default font.
// Only meaningful inside OnGUI; main thread only.
class GUI {
 public:
  static constexpr int kFontSize = 14;

  static int Depth();
  static void SetDepth(int depth);
  static Color GetColor();
  static void SetColor(Color color);

  // `image` stretched over `position`; nothing for no image.
  static void DrawTexture(Rect position, Texture2D* image);
  // The text in the rectangle's upper-left corner, wrapped at its width.
  static void Label(Rect position, std::string_view text);
  // A box with its text in the middle; true in the frame after a touch
  // went down and up on it.
  static bool Button(Rect position, std::string_view text);

 private:
  static void DrawText(Rect position, std::string_view text, bool centered);
};

}  // namespace engine
