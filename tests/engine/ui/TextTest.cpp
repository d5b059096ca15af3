/*
 * Checks the way on-screen text goes from raw bytes to pixels: bytes are decoded to code points,
 * tags become a style on each character, a font supplies glyphs, and a Text component lays them
 * out as quads. The early tests call the decoder, the tag parser and the font on their own. The
 * fixture tests put a Text under a canvas; the layout ones change a setting, call Geometry() and
 * then read line counts or sizes. The last test steps the player and counts pixels in the finished
 * frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiTestSupport.h"
#include "engine/core/Console.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/ScreenRenderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace uitest {
namespace {

using engine::Text;

TEST(Utf8Test, BadBytesBecomeReplacementCharacters) {
  const struct {
    // The literals are split because a hex escape takes in every hex digit that follows, so \xAD
    // with a b right behind it would be one longer escape. A whole bad sequence counts once: the
    // four bytes F4 90 80 80 give a single U+FFFD. A good byte after a cut sequence survives, like
    // the a after E4.
    std::string bytes;
    std::u32string expected;
  } cases[] = {
      {"a\xE4\xB8\xAD"
       "b",
       U"a\u4E2Db"},  // 中
      {"\x80"
       "x",
       U"\uFFFDx"},             // stray continuation byte
      {"\xE4\xB8", U"\uFFFD"},  // cut short at the end
      {"\xE4"
       "a",
       U"\uFFFDa"},                     // cut short before ASCII
      {"\xC0\xAF", U"\uFFFD"},          // overlong '/'
      {"\xED\xA0\x80", U"\uFFFD"},      // a surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD"},  // past U+10FFFF
      {"\xFF", U"\uFFFD"},
      {"Vi\xE1\xBB\x87t", U"Vi\u1EC7t"},  // Việt
  };
  for (const auto& c : cases) EXPECT_EQ(engine::Utf8::Decode(c.bytes), c.expected);
}

// Drops colour, weight and size so that a parse result can be compared with a plain literal.
std::u32string Plain(const std::vector<engine::StyledChar>& chars) {
  std::u32string out;
  for (const auto& c : chars) out.push_back(c.codePoint);
  return out;
}

TEST(RichTextTest, KnownTagsStyleAndMalformedOnesStayAsText) {
  const engine::Color white{1, 1, 1, 1};
  // Tags leave no characters behind, so indices 0 to 3 are a, b, c and d. The alpha byte 80 is hex
  // for 128, hence 128 / 255 below.
  auto styled =
      engine::RichText::Parse(U"a<color=#ff000080>b<b>c</b></color><size=30>d</size>", white, true);
  ASSERT_EQ(Plain(styled), U"abcd");
  EXPECT_EQ(styled[0].color, white);
  EXPECT_NEAR(styled[1].color.a, 128 / 255.0f, 1e-5f);
  EXPECT_EQ(styled[1].color.r, 1);
  EXPECT_FALSE(styled[1].bold);
  EXPECT_TRUE(styled[2].bold);
  EXPECT_EQ(styled[3].size, 30);
  const std::u32string malformed[] = {
      U"<b>never closed", U"<color=#12>x</color>", U"<i>x</i>", U"<b><color=red>x</b></color>",
      U"x</b>",           U"<size=abc>x</size>",   U"<b",
  };
  for (const std::u32string& text : malformed) {
    const auto chars = engine::RichText::Parse(text, white, true);
    // One surviving < is enough here: it shows that some tag stayed as text, not which one.
    EXPECT_NE(Plain(chars).find(U"<"), std::u32string::npos);
  }
  // Mismatched nesting: the colour pair still works, the <b> pair shows.
  EXPECT_EQ(Plain(engine::RichText::Parse(U"<b><color=red>x</b></color>", white, true)),
            U"<b>x</b>");
  // With the last argument false even a well-formed pair comes back as text.
  EXPECT_EQ(Plain(engine::RichText::Parse(U"<b>x</b>", white, false)), U"<b>x</b>");
}

TEST(FontTest, TheFallbackChainDrawsLatinVietnameseAndChinese) {
  engine::Font* font = engine::Font::Default();
  ASSERT_TRUE(font->HasFaces());
  // U+FFFD needs a visible glyph as well, since the decoder puts it in place of bad bytes.
  for (char32_t c : {U'A', U'\u1EC7', U'\u4E2D', U'\uFFFD'}) {
    const engine::GlyphInfo& glyph = font->Glyph(c, 24, false);
    EXPECT_GT(glyph.width, 0) << static_cast<unsigned>(c);
    EXPECT_GT(glyph.advance, 0);
  }
  // Wider strokes for bold.
  EXPECT_GT(font->Glyph(U'l', 24, true).width, font->Glyph(U'l', 24, false).width);
}

TEST(FontTest, AMissingFontFileWarnsAndDrawsNothing) {
  // The capture must exist before the font is loaded, or the warning would be missed.
  engine::ConsoleCapture console;
  auto font = engine::Font::FromFiles("Gone", {"/nonexistent/font.ttf"});
  EXPECT_EQ(console.Texts(),
            (std::vector<std::string>{"Font file not found: /nonexistent/font.ttf"}));
  EXPECT_FALSE(font->HasFaces());
  // A font without faces can still be asked for a glyph and answers with one of zero width.
  EXPECT_EQ(font->Glyph(U'A', 20, false).width, 0);
}

class TextTest : public UiTest {
 protected:
  Text* MakeText(const std::string& content, Vector2 size) {
    // Child takes two corners; with the lower one at the origin, the upper one equals the size.
    Text* text = Child(canvasObject, "Text", {0, 0}, size)->AddComponent<Text>();
    text->SetText(content);
    text->SetFontSize(20);
    return text;
  }
};

TEST_F(TextTest, NarrowRectsWrapAtSpacesAndBetweenChineseCharacters) {
  Text* text = MakeText("hello wide world", {1000, 200});
  text->Geometry();
  EXPECT_EQ(text->LineCount(), 1);
  // Measured while everything fits on one line, so the narrower rect below follows the font's real
  // widths instead of a fixed number of pixels.
  const float oneLine = text->PreferredWidth();
  text->GetRectTransform()->SetSizeDelta(
      {oneLine * 0.75f, 200});  // "hello wide" fits, "world" goes down
  text->Geometry();
  EXPECT_EQ(text->LineCount(), 2);
  EXPECT_GT(text->PreferredHeight(), text->FontSize() * 2);
  // Ten characters without a space, so each break has to fall between two characters; at three a
  // line that makes about four lines.
  text->SetText("中文中文中文中文中文");
  text->GetRectTransform()->SetSizeDelta({70, 200});  // about three characters a line
  text->Geometry();
  EXPECT_GE(text->LineCount(), 3);
  text->SetHorizontalOverflow(Text::HorizontalWrap::Overflow);
  text->Geometry();
  EXPECT_EQ(text->LineCount(), 1);
}

TEST_F(TextTest, TruncationDropsLinesAndBestFitShrinksTheSize) {
  Text* text = MakeText("one\ntwo\nthree\nfour", {200, 50});
  // Each visible character is one quad of four vertices and a line break adds none: 3 + 3 + 5 + 4
  // = 15. The lambda runs at once, so the count is taken before truncation is switched on.
  const int allQuads = [&] {
    text->SetVerticalOverflow(Text::VerticalWrap::Overflow);
    return text->Geometry().CurrentVertCount() / 4;
  }();
  EXPECT_EQ(allQuads, 15);
  text->SetVerticalOverflow(Text::VerticalWrap::Truncate);
  EXPECT_LT(text->Geometry().CurrentVertCount() / 4, allQuads);
  // Truncation stays on, so getting all 15 quads back means that the size itself went down. The
  // maximum of 40 would allow growth, yet the result has to lie from 4 up to below 20.
  text->SetResizeTextForBestFit(true);
  text->SetResizeTextMinSize(4);
  text->SetResizeTextMaxSize(40);
  EXPECT_EQ(text->Geometry().CurrentVertCount() / 4, allQuads);
  EXPECT_LT(text->CachedFontSize(), 20);
  EXPECT_GE(text->CachedFontSize(), 4);
}

TEST_F(TextTest, InvalidBytesAndAMissingFontNeverCrash) {
  auto gone = engine::Font::FromFiles("Gone", {});
  Text* text = MakeText("bad \xFF\xFE bytes <b>unclosed", {400, 100});
  EXPECT_GT(text->Geometry().CurrentVertCount(), 0);
  text->SetFont(gone.get());
  EXPECT_EQ(text->Geometry().CurrentVertCount(), 0);
  EXPECT_EQ(text->PreferredWidth(), 0);
}

TEST_F(TextTest, ACanvasWithAnImageAndATextShowsBothInTheFrame) {
  engine::ScreenRenderer screen(player);
  // The panel covers the left half of the 200 x 100 screen, the same 100 x 100 pixels the loops
  // below visit. Its blue of 0.5 is 127.5 of 255 and reads back as 128.
  Child(canvasObject, "Panel", {0, 0}, {100, 100})
      ->AddComponent<engine::Image>()
      ->SetColor({0, 0, 0.5f, 1});
  // Created after the panel and aligned left, so its glyphs start on top of the panel.
  Text* text = MakeText("WWW", {200, 100});
  text->SetFontSize(40);
  text->SetColor({1, 1, 0, 1});
  text->SetAlignment(engine::TextAnchor::MiddleLeft);
  player.Step(0.1);
  const engine::RenderTarget& image = screen.Screen();
  int yellow = 0;
  int blue = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      const auto p = image.GetPixel(x, y);
      // Each comparison adds 0 or 1. Yellow leaves some room for blended edges, while blue must
      // match exactly, so a half-covered pixel can count as neither.
      yellow += p.r > 200 && p.g > 200 && p.b < 60;
      blue += p.r == 0 && p.b == 128;
    }
  }
  EXPECT_GT(yellow, 200);  // the glyphs' strokes
  EXPECT_GT(blue, 3000);   // the panel around them
  // Above and below the middle line the panel shows untouched.
  EXPECT_EQ(image.GetPixel(50, 2).b, 128);
  EXPECT_EQ(image.GetPixel(50, 97).b, 128);
}

}  // namespace
}  // namespace uitest
