/*
 * Checks the trimming, lower-casing and percent-coding helpers of TextTools against small tables.
 * Encoding is run in both styles on the same input, and decoding is tested separately, including
 * escapes it must refuse with an empty optional.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/TextTools.h"

namespace engine {
namespace {

TEST(TextToolsTest, TrimRemovesOuterWhiteSpaceOnly) {
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"", ""},
      {" \t\r\n\f\v", ""},
      {"a", "a"},
      {"  a b  ", "a b"},
      {"\tkey=value\r\n", "key=value"},
  };
  for (const auto& [text, trimmed] : cases) {
    EXPECT_EQ(TextTools::Trim(text), trimmed) << "'" << text << "'";
  }
}

TEST(TextToolsTest, ToLowerChangesAsciiLettersOnly) {
  EXPECT_EQ(TextTools::ToLower("Content-Length"), "content-length");
  // The two bytes are one UTF-8 letter that has a lower-case form, yet they must stay as they are.
  // The literal is split so that B is not read as part of the hex escape.
  EXPECT_EQ(TextTools::ToLower("\xC3\x84"
                               "B"),
            "\xC3\x84"
            "b");
}

TEST(TextToolsTest, PercentEncodeKeepsEachStylesSetAndEscapesEveryOtherByte) {
  using Style = TextTools::PercentStyle;
  struct Case {
    std::string_view text;
    std::string_view unreserved;
    std::string_view formPlus;
  };
  // Unreserved keeps "~", writes a space as %20 and uses upper-case hex. FormPlus keeps "!*()",
  // writes a space as "+", escapes "~" and uses lower-case hex. The last row gives its length
  // explicitly because the text starts with a zero byte.
  const std::vector<Case> cases = {
      {"", "", ""},
      {"AZaz09-._", "AZaz09-._", "AZaz09-._"},
      {"~", "~", "%7e"},
      {"!*()", "%21%2A%28%29", "!*()"},
      {"a b", "a%20b", "a+b"},
      {"+&=?/%", "%2B%26%3D%3F%2F%25", "%2b%26%3d%3f%2f%25"},
      {"\xE4\xB8\xAD", "%E4%B8%AD", "%e4%b8%ad"},
      {std::string_view("\0\r\n", 3), "%00%0D%0A", "%00%0d%0a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextTools::PercentEncode(c.text, Style::Unreserved), c.unreserved) << c.text;
    EXPECT_EQ(TextTools::PercentEncode(c.text, Style::FormPlus), c.formPlus) << c.text;
  }
}

TEST(TextToolsTest, PercentDecodeRestoresBytesAndRefusesBrokenEscapes) {
  struct Case {
    std::string_view text;
    std::optional<std::string> decoded;
  };
  // Either case of hex digit is accepted, and "+" stays a plus instead of becoming a space. Signs
  // are refused, although a general number parser could read "-1" or "+1", and so is %00, although
  // its digits are valid.
  const Case cases[] = {
      {"plain/path.txt", "plain/path.txt"},
      {"a%20b%2Fc", "a b/c"},
      {"%2e%2E", ".."},
      {"%C3%A9", "\xC3\xA9"},
      {"a+b", "a+b"},
      {"%", std::nullopt},
      {"%4", std::nullopt},
      {"%zz", std::nullopt},
      {"%-1", std::nullopt},
      {"%+1", std::nullopt},
      {"%00", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextTools::PercentDecode(c.text), c.decoded) << c.text;
  }
}

}  // namespace
}  // namespace engine
