#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vesk {

// The corrected block TEA cipher (XXTEA) over whole buffers, as the
// start-up archives are enciphered: the key is the key text's bytes, cut or
// zero-padded to 16; data and key are little-endian 32-bit words; the
// plaintext's length travels in the last word. Empty input stays empty.
class Xxtea {
 public:
  static std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> plain,
                                           std::string_view key);
  // Throws std::runtime_error when the data is not a whole number of words
  // or its length word does not fit (another key, or not enciphered).
  static std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> enciphered,
                                           std::string_view key);
};

}  // namespace vesk
