/*
 * Runs one table of texts through the name check and the value check for HTTP header fields, both
 * of which must refuse whatever could end a header line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/web/HttpHeaderField.h"

namespace {

using engine::HttpHeaderField;

TEST(HttpHeaderFieldTest, NothingThatEndsALineIsValid) {
  struct Case {
    std::string text;
    bool name;
    bool value;
  };
  // A colon is refused in a name alone. The NUL case passes its length, since a plain literal
  // would be cut at the zero byte.
  std::vector<Case> cases = {
      {"X-Token", true, true},
      {"", true, true},
      {"a b;c=d,\t\"e\"", true, true},
      {"\xE4\xB8\xAD", true, true},
      {"host:port", false, true},
      {"a\r\nInjected: yes", false, false},
      {"a\nb", false, false},
      {"a\rb", false, false},
      {std::string("a\0b", 3), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HttpHeaderField::IsValidName(c.text), c.name);
    EXPECT_EQ(HttpHeaderField::IsValidValue(c.text), c.value);
  }
}

}  // namespace
