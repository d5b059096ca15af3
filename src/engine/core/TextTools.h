#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Small text helpers for the parsers of settings files and HTTP headers, and
// the one percent-encoding of texts in addresses and form bodies.
class TextTools {
 public:
  // Which bytes PercentEncode keeps and how it writes the others.
  enum class PercentStyle {
    // Keeps A-Z a-z 0-9 - . _ ~; a space is "%20"; upper-case hex digits.
    Unreserved,
    // Keeps A-Z a-z 0-9 - . _ ! * ( ); a space is "+"; lower-case hex digits.
    FormPlus,
  };

  // Without leading and trailing white space (space, tab, CR, LF, FF, VT).
  static std::string_view Trim(std::string_view text);
  // ASCII letters lowered; other bytes, UTF-8 included, unchanged.
  static std::string ToLower(std::string_view text);
  // Every byte the style does not keep as "%XX" (UTF-8 texts byte by byte).
  static std::string PercentEncode(std::string_view text, PercentStyle style);
  // Every "%XX" back to its byte; none for a broken escape or an encoded NUL
  // (names on disk cannot hold one). "+" stays "+".
  static std::optional<std::string> PercentDecode(std::string_view text);
};

}  // namespace engine
