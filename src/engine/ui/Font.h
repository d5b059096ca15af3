#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/ui/GlyphSource.h"

namespace engine {

// A glyph in the font's atlas, in pixels from the pen on the baseline.
struct GlyphInfo {
  Rect uv;  // in the atlas, 0..1
  float left = 0, top = 0, width = 0, height = 0;
  float advance = 0;
};

// A chain of font files, each glyph taken from the first that has it (a
// Latin face, then one for Chinese), rasterised on first use into one
// atlas texture. A code point none has shows the chain's U+FFFD, else
// nothing. Main thread only.
class Font final : public Object {
 public:
  static constexpr int kAtlasSize = 1024;

  Font(std::string name, std::vector<std::unique_ptr<GlyphSource>> chain);
  ~Font() override;
  // The files that open, in order; a missing one is skipped with the
  // warning "Font file not found: <path>".
  static std::unique_ptr<Font> FromFiles(std::string name, const std::vector<std::string>& paths);
  // DejaVu Sans then Droid Sans Fallback from the Debian font packages;
  // shared, made on first use.
  static Font* Default();

  bool HasFaces() const { return !chain_.empty(); }
  const GlyphInfo& Glyph(char32_t codePoint, int pixelSize, bool bold);
  float LineHeight(int pixelSize);
  float Ascender(int pixelSize);
  // The atlas with every glyph asked for so far applied.
  Texture2D& Atlas();
  // Counts up whenever the atlas was cleared to make room, which moves the
  // glyphs asked for before.
  int AtlasVersion() const { return atlasVersion_; }
  int CachedGlyphCount() const { return static_cast<int>(glyphs_.size()); }

 private:
  using Key = std::tuple<char32_t, int, bool>;
  GlyphInfo Rasterise(char32_t codePoint, int pixelSize, bool bold);
  bool Place(const GlyphBitmap& bitmap, int& x, int& y);
  void ClearAtlas();

  std::vector<std::unique_ptr<GlyphSource>> chain_;
  std::map<Key, GlyphInfo> glyphs_;
  std::unique_ptr<Texture2D> atlas_;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  bool atlasChanged_ = false;
  int atlasVersion_ = 0;
};

}  // namespace engine
