/*
 * Trims and lowers text by fixed ASCII rules, so the locale has no influence on the result.
 */
#include "engine/core/Text.h"

#include <algorithm>

namespace engine {

std::string_view Text::Trim(std::string_view text) {
  constexpr std::string_view kWhiteSpace = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) {
    return {};
  }
  // For "  ab " first is 2 and the last kept index is 3, so the length is 3 - 2 + 1 = 2.
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

std::string Text::ToLower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower;
}

}  // namespace engine
