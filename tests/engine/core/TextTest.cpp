/*
 * Checks that Text::Trim strips white space from the ends but not the middle, and that
 * Text::ToLower leaves non-ASCII bytes unchanged.
 */
#include <gtest/gtest.h>

#include "engine/core/Text.h"

namespace engine {
namespace {

TEST(TextTest, TrimRemovesOuterWhiteSpaceOnly) {
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"", ""},
      {" \t\r\n\f\v", ""},
      {"a", "a"},
      {"  a b  ", "a b"},
      {"\tkey=value\r\n", "key=value"},
  };
  for (const auto& [text, trimmed] : cases) {
    EXPECT_EQ(Text::Trim(text), trimmed) << "'" << text << "'";
  }
}

TEST(TextTest, ToLowerChangesAsciiLettersOnly) {
  EXPECT_EQ(Text::ToLower("Content-Length"), "content-length");
  // The literal is split because B is a hex digit and would otherwise join the \x84 escape.
  EXPECT_EQ(Text::ToLower("\xC3\x84"
                          "B"),
            "\xC3\x84"
            "b");
}

}  // namespace
}  // namespace engine
