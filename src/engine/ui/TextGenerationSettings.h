#pragma once

#include "engine/core/Math.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Font;

// How a text is laid out in its rectangle.
struct TextGenerationSettings {
  enum class HorizontalWrap { Wrap, Overflow };
  enum class VerticalWrap { Truncate, Overflow };

  Font* font = nullptr;
  int fontSize = 14;
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
  VerticalWrap verticalOverflow = VerticalWrap::Truncate;
  bool richText = true;
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 40;
  Color color{1, 1, 1, 1};
  Rect rect;  // where the text goes, in its rect transform's space
};

}  // namespace engine
