#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A glyph drawn as 8-bit coverage, rows from the top, placed by its
// bearing from the pen on the baseline.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;  // pen to the bitmap's left edge
  int top = 0;   // baseline up to the bitmap's top edge
  float advance = 0;
  std::vector<std::uint8_t> coverage;
};

// One font file's glyphs at any pixel size.
class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  virtual bool HasGlyph(char32_t codePoint) const = 0;
  // False when the glyph cannot be drawn.
  virtual bool Render(char32_t codePoint, int pixelSize, bool bold, GlyphBitmap& out) = 0;
  // Baseline to baseline, and baseline up to the tallest glyphs, in pixels.
  virtual float LineHeight(int pixelSize) = 0;
  virtual float Ascender(int pixelSize) = 0;
};

}  // namespace engine
