#pragma once

#include <string>
#include <string_view>

namespace engine {

// UTF-8 to code points. Bytes that are no valid UTF-8 (stray continuation
// bytes, cut sequences, overlong forms, surrogates, values past U+10FFFF)
// become U+FFFD, one for each bad sequence.
class Utf8 {
 public:
  static constexpr char32_t kReplacement = 0xFFFD;
  static std::u32string Decode(std::string_view text);
};

}  // namespace engine
