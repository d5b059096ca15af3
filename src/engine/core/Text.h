#pragma once

#include <string>
#include <string_view>

namespace engine {

// Small text helpers for the parsers of settings files and HTTP headers.
class Text {
 public:
  // Without leading and trailing white space (space, tab, CR, LF, FF, VT).
  static std::string_view Trim(std::string_view text);
  // ASCII letters lowered; other bytes, UTF-8 included, unchanged.
  static std::string ToLower(std::string_view text);
};

}  // namespace engine
