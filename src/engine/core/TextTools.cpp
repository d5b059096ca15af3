/*
 * Trims, lowers and percent-codes text byte by byte, with no locale involved. Encoding asks one
 * predicate which bytes may stay and escapes the rest; decoding gives up at the first bad escape.
 * The two do not mirror each other for FormPlus, because a "+" written for a space is still a plus
 * after decoding.
 */
#include "engine/core/TextTools.h"

#include <algorithm>

namespace engine {

// The result is a view into the caller's characters, so it must not outlive them.
std::string_view TextTools::Trim(std::string_view text) {
  constexpr std::string_view kWhiteSpace = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

std::string TextTools::ToLower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower;
}

namespace {

bool IsAsciiAlphanumeric(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool Keeps(TextTools::PercentStyle style, unsigned char c) {
  if (IsAsciiAlphanumeric(c) || c == '-' || c == '.' || c == '_') {
    return true;
  }
  // '~' is therefore escaped under FormPlus, and '!' under Unreserved.
  std::string_view more = style == TextTools::PercentStyle::Unreserved ? "~" : "!*()";
  return more.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string TextTools::PercentEncode(std::string_view text, PercentStyle style) {
  const char* digits = style == PercentStyle::Unreserved ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string encoded;
  encoded.reserve(text.size());
  // Reading bytes as unsigned keeps c >> 4 within 0 to 15 above 127 too: 0xE9 becomes "%E9" or
  // "%e9".
  for (unsigned char c : text) {
    if (Keeps(style, c)) {
      encoded += static_cast<char>(c);
    } else if (c == ' ' && style == PercentStyle::FormPlus) {
      encoded += '+';
    } else {
      encoded += '%';
      encoded += digits[c >> 4];
      encoded += digits[c & 15];
    }
  }
  return encoded;
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> TextTools::PercentDecode(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
    // A missing or non-hex digit arrives here as -1, so a text ending in "%4" is refused.
    if (high < 0 || low < 0 || (high == 0 && low == 0)) {
      return std::nullopt;
    }
    decoded += static_cast<char>(high * 16 + low);
    // Together with the loop's own step this passes the whole escape; "%41" gave 4 * 16 + 1 = 65,
    // an 'A'.
    i += 2;
  }
  return decoded;
}

}  // namespace engine
