/*
 * Rasterises glyphs and reports line metrics from one FreeType face. The face has a single current
 * size, shared by rendering and metrics, so those methods select their size first. Rendering
 * writes into the caller's bitmap, while the library and face live in State for as long as the
 * object does.
 */
#include "engine/ui/freetype/FreeTypeFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>

namespace engine {

struct FreeTypeFace::State {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int size = 0;
  ~State() {
    // The face goes first, because closing the library also destroys the faces it still owns.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

std::unique_ptr<FreeTypeFace> FreeTypeFace::Open(const std::string& path) {
  auto state = std::make_unique<State>();
  if (FT_Init_FreeType(&state->library) != 0) return nullptr;
  // On failure State's destructor closes the library that was already opened.
  if (FT_New_Face(state->library, path.c_str(), 0, &state->face) != 0) return nullptr;
  FT_Select_Charmap(state->face, FT_ENCODING_UNICODE);
  return std::unique_ptr<FreeTypeFace>(new FreeTypeFace(std::move(state)));
}

FreeTypeFace::FreeTypeFace(std::unique_ptr<State> state) : state_(std::move(state)) {}

FreeTypeFace::~FreeTypeFace() = default;

void FreeTypeFace::UseSize(int pixelSize) {
  if (state_->size == pixelSize) return;
  // Width 0 tells FreeType to use the height for both.
  FT_Set_Pixel_Sizes(state_->face, 0, static_cast<FT_UInt>(std::max(pixelSize, 1)));
  state_->size = pixelSize;
}

bool FreeTypeFace::HasGlyph(char32_t codePoint) const {
  return FT_Get_Char_Index(state_->face, codePoint) != 0;
}

bool FreeTypeFace::Render(char32_t codePoint, int pixelSize, bool bold, GlyphBitmap& out) {
  UseSize(pixelSize);
  // An unmapped character gives index 0, the font's missing-glyph shape, so callers that want a
  // fallback ask HasGlyph first.
  const FT_UInt index = FT_Get_Char_Index(state_->face, codePoint);
  if (FT_Load_Glyph(state_->face, index, FT_LOAD_DEFAULT) != 0) return false;
  FT_GlyphSlot slot = state_->face->glyph;
  if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // A synthetic bold: every face in the chain gets one, fallback ones too.
    FT_Outline_Embolden(&slot->outline, pixelSize * 4);
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bitmap = slot->bitmap;
  out.width = static_cast<int>(bitmap.width);
  out.height = static_cast<int>(bitmap.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  // Advances come in 1/64 pixel. The embolden strength is in the same unit, so at 32 pixels it is
  // 128 / 64 = 2 pixels, which matches the 32 / 16 added here.
  out.advance = static_cast<float>(slot->advance.x) / 64 + (bold ? pixelSize / 16.0f : 0);
  out.coverage.assign(static_cast<std::size_t>(out.width) * out.height, 0);
  for (int row = 0; row < out.height; ++row) {
    // Rows in FreeType's buffer are pitch bytes apart, which can be more than the width, so they
    // are copied one by one into the tightly packed output.
    const unsigned char* source = bitmap.buffer + row * bitmap.pitch;
    std::copy(source, source + out.width, out.coverage.begin() + row * out.width);
  }
  return true;
}

float FreeTypeFace::LineHeight(int pixelSize) {
  UseSize(pixelSize);
  return static_cast<float>(state_->face->size->metrics.height) / 64;
}

float FreeTypeFace::Ascender(int pixelSize) {
  UseSize(pixelSize);
  return static_cast<float>(state_->face->size->metrics.ascender) / 64;
}

}  // namespace engine
