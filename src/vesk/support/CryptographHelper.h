#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// AES-CBC with PKCS#7 padding; the key's length (16, 24 or 32 bytes) picks
// AES-128, -192 or -256, and the initialisation vector is one 16-byte block.
// Every cipher failure throws std::runtime_error; nothing is logged.
class CryptographHelper {
 public:
  static std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> encryptedBytes,
                                           std::span<const std::uint8_t> Key,
                                           std::span<const std::uint8_t> IV);
  static std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> plainBytes,
                                           std::span<const std::uint8_t> Key,
                                           std::span<const std::uint8_t> IV);
  // Base64 of the text's UTF-8 bytes without "=" and with "-" for "/".
  static std::string CryptString(std::string_view source);
};

}  // namespace vesk
