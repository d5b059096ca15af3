#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// Standard Base64 ("+", "/", "=" padding) for the crypto helpers.
class Base64 {
 public:
  static std::string Encode(std::span<const std::uint8_t> bytes);
  // Skips white space; throws std::invalid_argument on any other character
  // outside the alphabet, a bad length or misplaced padding.
  static std::vector<std::uint8_t> Decode(std::string_view text);
};

}  // namespace vesk
