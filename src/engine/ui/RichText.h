#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A character with the look its tags give it.
struct StyledChar {
  char32_t codePoint = 0;
  Color color{1, 1, 1, 1};
  int size = 0;  // 0: the text's own size
  bool bold = false;
};

// Reads the <b>, <color=#rrggbb[aa]> or <color=name> and <size=N> tags. A
// tag that is not one of these, has a bad value or is not closed in order
// stays in the text as written.
class RichText {
 public:
  static std::vector<StyledChar> Parse(const std::u32string& text, Color baseColor, bool richText);
};

}  // namespace engine
