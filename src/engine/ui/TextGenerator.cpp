/*
 * Breaks styled characters into lines, then measures them or turns them into quads. Layout fills
 * lines_, which TotalHeight, Fits and Emit read, so it has to run before them. Populate may lay
 * out many times to find the best size, then once more at the size chosen before Emit places the
 * glyphs. Measuring uses the same lines_ and replaces the last layout.
 */
#include "engine/ui/TextGenerator.h"

#include <algorithm>

#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

namespace engine {
namespace {

// Unicode ranges for East Asian scripts, Hangul syllables and full-width forms included, where a
// line may end beside a character without a space.
bool BreaksAnywhere(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// A character's own size wins over the layout's, so best fit does not scale such characters.
int SizeOf(const StyledChar& c, int size) { return c.size > 0 ? c.size : size; }

}  // namespace

// Needs a font that is not null; the callers check. Even an empty text gives one line, and a line
// feed at the end adds an empty one, so both count towards the height.
void TextGenerator::Layout(const std::vector<StyledChar>& chars,
                           const TextGenerationSettings& settings, int size, bool wrap) {
  lines_.clear();
  Font& font = *settings.font;
  const float maxWidth = settings.rect.width;
  lines_.emplace_back();
  auto finishLine = [&](Line& line) {
    // Starts at the base size, so an empty line keeps its height and smaller characters do not
    // shrink a line.
    int tallest = size;
    for (const Placed& p : line.glyphs) tallest = std::max(tallest, SizeOf(p.style, size));
    line.height = font.LineHeight(tallest) * settings.lineSpacing;
    line.ascent = font.Ascender(tallest);
    line.width = 0;
    for (const Placed& p : line.glyphs) {
      // Spaces at the end of a line add no width, which keeps them from shifting centred or
      // right-aligned text.
      if (p.style.codePoint != ' ') line.width = std::max(line.width, p.x + p.advance);
    }
  };
  std::size_t lastBreak = 0;  // glyphs before this index may end the line
  bool hasBreak = false;
  for (const StyledChar& c : chars) {
    Line* line = &lines_.back();
    if (c.codePoint == '\n') {
      finishLine(*line);
      lines_.emplace_back();
      hasBreak = false;
      continue;
    }
    const float advance = font.Glyph(c.codePoint, SizeOf(c, size), c.bold).advance;
    const float pen =
        line->glyphs.empty() ? 0 : line->glyphs.back().x + line->glyphs.back().advance;
    // A space never wraps, and the first glyph of a line stays however wide it is, so no line is
    // left empty by wrapping. The small tolerance keeps rounding from wrapping text that just
    // fits.
    const bool overflows =
        wrap && c.codePoint != ' ' && pen + advance > maxWidth + 1e-3f && !line->glyphs.empty();
    if (overflows) {
      // Move the word after the last break (or just this glyph) down.
      std::vector<Placed> carried;
      // With advances of 10 and a width of 45, the "d" of "ab cd" would end at 50: "c" is carried
      // down to x = 0 and "d" follows at 10. Without a break, or when the new character may itself
      // start a line, nothing is carried.
      if (hasBreak && !BreaksAnywhere(c.codePoint)) {
        carried.assign(line->glyphs.begin() + static_cast<long>(lastBreak), line->glyphs.end());
        line->glyphs.erase(line->glyphs.begin() + static_cast<long>(lastBreak), line->glyphs.end());
      }
      finishLine(*line);
      lines_.emplace_back();
      // Fetched again because emplace_back can move the lines in memory.
      line = &lines_.back();
      float x = 0;
      for (Placed p : carried) {
        p.x = x;
        x += p.advance;
        line->glyphs.push_back(p);
      }
      hasBreak = false;
    }
    const float x = line->glyphs.empty() ? 0 : line->glyphs.back().x + line->glyphs.back().advance;
    if (c.codePoint == ' ' && line->glyphs.empty() && overflows) continue;
    line->glyphs.push_back({c, x, advance});
    if (c.codePoint == ' ' || BreaksAnywhere(c.codePoint)) {
      lastBreak = line->glyphs.size();
      hasBreak = true;
    } else if (line->glyphs.size() > 1 &&
               BreaksAnywhere(line->glyphs[line->glyphs.size() - 2].style.codePoint)) {
      lastBreak = line->glyphs.size() - 1;
      hasBreak = true;
    }
  }
  finishLine(lines_.back());
}

float TextGenerator::TotalHeight() const {
  float height = 0;
  for (const Line& line : lines_) height += line.height;
  return height;
}

bool TextGenerator::Fits(const TextGenerationSettings& settings) const {
  if (TotalHeight() > settings.rect.height + 1e-3f) return false;
  for (const Line& line : lines_) {
    // Wrapping alone does not ensure this: overflow mode and a single wide glyph can both exceed
    // the width.
    if (line.width > settings.rect.width + 1e-3f) return false;
  }
  return true;
}

int TextGenerator::Populate(std::string_view text, const TextGenerationSettings& settings,
                            VertexHelper& helper) {
  if (settings.font == nullptr || !settings.font->HasFaces()) return settings.fontSize;
  const auto chars = RichText::Parse(Utf8::Decode(text), settings.color, settings.richText);
  const bool wrap = settings.horizontalOverflow == TextGenerationSettings::HorizontalWrap::Wrap;
  int size = settings.fontSize;
  if (settings.bestFit) {
    int low = std::max(1, settings.minSize);
    int high = std::max(low, settings.maxSize);
    size = low;
    // Binary search that keeps in size the largest size that fitted, or the lower limit if none
    // did. Between 10 and 40 with 27 the largest that fits, it tries 25, 33, 29, 27 and 28.
    while (low <= high) {
      const int middle = (low + high) / 2;
      Layout(chars, settings, middle, wrap);
      if (Fits(settings)) {
        size = middle;
        low = middle + 1;
      } else {
        high = middle - 1;
      }
    }
  }
  // Taken before the final layout, so that a change during either Layout or Emit is noticed.
  const int version = settings.font->AtlasVersion();
  // Needed after a search too, as lines_ then holds the last size tried, not necessarily the one
  // chosen.
  Layout(chars, settings, size, wrap);
  Emit(settings, size, helper);
  if (settings.font->AtlasVersion() != version) {
    // The atlas was cleared on the way: lay out again with every glyph in place.
    helper.Clear();
    Emit(settings, size, helper);
  }
  return size;
}

void TextGenerator::Emit(const TextGenerationSettings& settings, int size, VertexHelper& helper) {
  Font& font = *settings.font;
  const Rect& r = settings.rect;
  // Relies on TextAnchor running row by row: 5 gives column 2 and row 1, right and middle.
  const int anchor = static_cast<int>(settings.alignment);
  const int column = anchor % 3;  // left, centre, right
  const int row = anchor / 3;     // upper, middle, lower
  const float total = TotalHeight();
  float top = r.y + r.height;
  // y grows upwards. With a height of 100 and 40 of text, the top lies 70 above r.y, leaving 30
  // free on either side.
  if (row == 1) top = r.y + (r.height + total) / 2;
  if (row == 2) top = r.y + total;
  const bool truncate = settings.verticalOverflow == TextGenerationSettings::VerticalWrap::Truncate;
  float lineTop = top;
  for (const Line& line : lines_) {
    // The first line is drawn even when it is too tall. With r.y = 0, a top of 50 and lines of 20,
    // the third would end at -10, so drawing stops there.
    if (truncate && lineTop - line.height < r.y - 1e-3f && &line != &lines_.front()) break;
    const float baseline = lineTop - line.ascent;
    float left = r.x;
    if (column == 1) left = r.x + (r.width - line.width) / 2;
    if (column == 2) left = r.x + r.width - line.width;
    for (const Placed& p : line.glyphs) {
      const GlyphInfo& g = font.Glyph(p.style.codePoint, SizeOf(p.style, size), p.style.bold);
      // Nothing to draw; the pen positions come from Layout, so skipping shifts no other glyph.
      if (g.width == 0) continue;
      const float x0 = left + p.x + g.left;
      const float y1 = baseline + g.top;
      helper.AddRect({x0, y1 - g.height}, {x0 + g.width, y1}, {g.uv.x, g.uv.y},
                     {g.uv.x + g.uv.width, g.uv.y + g.uv.height}, p.style.color);
    }
    lineTop -= line.height;
  }
}

float TextGenerator::PreferredWidth(std::string_view text, const TextGenerationSettings& settings) {
  if (settings.font == nullptr || !settings.font->HasFaces()) return 0;
  const auto chars = RichText::Parse(Utf8::Decode(text), settings.color, settings.richText);
  // Uses the set font size even with best fit on; without wrapping, only line feeds split the
  // text.
  Layout(chars, settings, settings.fontSize, false);
  float width = 0;
  for (const Line& line : lines_) width = std::max(width, line.width);
  return width;
}

float TextGenerator::PreferredHeight(std::string_view text,
                                     const TextGenerationSettings& settings) {
  if (settings.font == nullptr || !settings.font->HasFaces()) return 0;
  const auto chars = RichText::Parse(Utf8::Decode(text), settings.color, settings.richText);
  // When wrapping, the result depends on the rect's width, so that has to be settled before the
  // height is asked for.
  Layout(chars, settings, settings.fontSize,
         settings.horizontalOverflow == TextGenerationSettings::HorizontalWrap::Wrap);
  return TotalHeight();
}

}  // namespace engine
