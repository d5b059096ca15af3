#pragma once

#include <string_view>
#include <vector>

#include "engine/ui/RichText.h"
#include "engine/ui/TextGenerationSettings.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

// Lays text out in lines: breaks at spaces, between Chinese or Japanese
// characters, inside a word too long for a line and at line feeds; aligns
// each line and the block; drops the lines that leave the rectangle when
// truncating; and with best fit takes the largest size between the limits
// at which it all fits.
class TextGenerator {
 public:
  // Glyph quads into `helper`; returns the font size used.
  int Populate(std::string_view text, const TextGenerationSettings& settings, VertexHelper& helper);
  // The width of the longest line unwrapped, and the height of all lines
  // wrapped at the settings' width.
  float PreferredWidth(std::string_view text, const TextGenerationSettings& settings);
  float PreferredHeight(std::string_view text, const TextGenerationSettings& settings);
  // Lines of the last layout.
  int LineCount() const { return static_cast<int>(lines_.size()); }

 private:
  struct Placed {
    StyledChar style;
    float x = 0;  // pen position in its line
    float advance = 0;
  };
  struct Line {
    std::vector<Placed> glyphs;
    float width = 0;
    float height = 0;  // baseline distance from the line above
    float ascent = 0;
  };

  void Layout(const std::vector<StyledChar>& chars, const TextGenerationSettings& settings,
              int size, bool wrap);
  float TotalHeight() const;
  bool Fits(const TextGenerationSettings& settings) const;
  void Emit(const TextGenerationSettings& settings, int size, VertexHelper& helper);

  std::vector<Line> lines_;
};

}  // namespace engine
