/*
 * Turns code points into glyph rectangles in one atlas texture. A glyph missing from the cache is
 * rendered by the first face that has it, packed onto a shelf and written into the atlas pixels;
 * the upload waits until the atlas is next asked for. When a glyph finds no room, the whole cache
 * is dropped and the version goes up, so rectangles fetched before that must be fetched again.
 */
#include "engine/ui/Font.h"

#include <algorithm>

#include "engine/core/Console.h"
#include "engine/ui/Utf8.h"
#include "engine/ui/freetype/FreeTypeFace.h"

namespace engine {

Font::Font(std::string name, std::vector<std::unique_ptr<GlyphSource>> chain)
    : Object(std::move(name)), chain_(std::move(chain)) {
  std::vector<std::uint8_t> clear(static_cast<std::size_t>(kAtlasSize) * kAtlasSize * 4, 0);
  atlas_ = std::make_unique<Texture2D>(Name() + " atlas", kAtlasSize, kAtlasSize, std::move(clear));
  atlas_->SetFilterMode(FilterMode::Bilinear);
  atlas_->SetWrapMode(TextureWrapMode::Clamp);
}

Font::~Font() = default;

std::unique_ptr<Font> Font::FromFiles(std::string name, const std::vector<std::string>& paths) {
  std::vector<std::unique_ptr<GlyphSource>> chain;
  for (const std::string& path : paths) {
    if (auto face = FreeTypeFace::Open(path)) {
      chain.push_back(std::move(face));
    } else {
      Console::Warning("Font file not found: " + path);
    }
  }
  return std::make_unique<Font>(std::move(name), std::move(chain));
}

Font* Font::Default() {
  static const std::unique_ptr<Font> font =
      FromFiles("Default", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                            "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"});
  return font.get();
}

// Without a face this is a fixed proportion, so size 20 gives 24. Otherwise the first face
// decides, whichever face a glyph comes from.
float Font::LineHeight(int pixelSize) {
  return chain_.empty() ? pixelSize * 1.2f : chain_.front()->LineHeight(pixelSize);
}

float Font::Ascender(int pixelSize) {
  return chain_.empty() ? pixelSize * 0.8f : chain_.front()->Ascender(pixelSize);
}

// The reference points into the cache and dies when a later lookup clears the atlas, so copy what
// must be kept.
const GlyphInfo& Font::Glyph(char32_t codePoint, int pixelSize, bool bold) {
  const Key key{codePoint, pixelSize, bold};
  auto found = glyphs_.find(key);
  if (found != glyphs_.end()) return found->second;
  // Rasterising can empty the cache, so the entry is inserted after it has finished.
  return glyphs_.emplace(key, Rasterise(codePoint, pixelSize, bold)).first->second;
}

GlyphInfo Font::Rasterise(char32_t codePoint, int pixelSize, bool bold) {
  GlyphSource* source = nullptr;
  // The whole chain is searched for the code point before any face is asked for the replacement
  // character.
  for (char32_t wanted : {codePoint, Utf8::kReplacement}) {
    for (const auto& face : chain_) {
      if (face->HasGlyph(wanted)) {
        source = face.get();
        codePoint = wanted;
        break;
      }
    }
    if (source) break;
  }
  GlyphInfo info;
  GlyphBitmap bitmap;
  if (source == nullptr || !source->Render(codePoint, pixelSize, bold, bitmap)) {
    // The caller caches this too, so a failed search is not repeated; at size 14 the pen moves 7
    // pixels.
    info.advance = chain_.empty() ? 0 : pixelSize / 2.0f;
    return info;
  }
  info.advance = bitmap.advance;
  // A blank glyph such as a space moves the pen but takes no atlas room.
  if (bitmap.width == 0 || bitmap.height == 0) return info;
  int x = 0, y = 0;
  if (!Place(bitmap, x, y)) {
    ClearAtlas();
    // Failing on an empty atlas means the glyph is too big for it, so only its advance is kept.
    if (!Place(bitmap, x, y)) return info;
  }
  std::vector<Color32> pixels(static_cast<std::size_t>(bitmap.width) * bitmap.height);
  for (int row = 0; row < bitmap.height; ++row) {
    // The bitmap runs from the top, the atlas from the bottom.
    const int flipped = bitmap.height - 1 - row;
    for (int column = 0; column < bitmap.width; ++column) {
      const std::uint8_t alpha =
          bitmap.coverage[static_cast<std::size_t>(row * bitmap.width + column)];
      pixels[static_cast<std::size_t>(flipped * bitmap.width + column)] = {255, 255, 255, alpha};
    }
  }
  atlas_->SetPixels32(x, y, bitmap.width, bitmap.height, pixels);
  atlasChanged_ = true;
  const float size = kAtlasSize;
  info.uv = {x / size, y / size, bitmap.width / size, bitmap.height / size};
  info.left = static_cast<float>(bitmap.left);
  info.top = static_cast<float>(bitmap.top);
  info.width = static_cast<float>(bitmap.width);
  info.height = static_cast<float>(bitmap.height);
  return info;
}

// Shelves from the bottom up, a texel of space around each glyph so
// filtering does not bleed.
bool Font::Place(const GlyphBitmap& bitmap, int& x, int& y) {
  // One free texel on both sides leaves 1022 as the largest side that fits.
  if (bitmap.width + 2 > kAtlasSize || bitmap.height + 2 > kAtlasSize) return false;
  if (shelfX_ + bitmap.width + 1 > kAtlasSize) {
    // A shelf at 1 whose tallest glyph is 12 puts the next one at 14.
    shelfY_ += shelfHeight_ + 1;
    shelfX_ = 1;
    shelfHeight_ = 0;
  }
  if (shelfY_ + bitmap.height + 1 > kAtlasSize) return false;
  x = shelfX_;
  y = shelfY_;
  shelfX_ += bitmap.width + 1;
  shelfHeight_ = std::max(shelfHeight_, bitmap.height);
  return true;
}

void Font::ClearAtlas() {
  glyphs_.clear();
  std::vector<Color32> clear(static_cast<std::size_t>(kAtlasSize) * kAtlasSize,
                             Color32{0, 0, 0, 0});
  atlas_->SetPixels32(0, 0, kAtlasSize, kAtlasSize, clear);
  shelfX_ = 1;
  shelfY_ = 1;
  shelfHeight_ = 0;
  ++atlasVersion_;
}

Texture2D& Font::Atlas() {
  if (atlasChanged_) {
    atlas_->Apply();
    atlasChanged_ = false;
  }
  return *atlas_;
}

}  // namespace engine
