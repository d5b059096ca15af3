#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vesk {

// AES in CBC mode with PKCS#7 padding, through OpenSSL. The key's length (16,
// 24 or 32 bytes) picks AES-128, -192 or -256; the initialisation vector is
// one 16-byte block. Every failure throws std::runtime_error.
class AesCbcCipher {
 public:
  // The ciphertext goes through the cipher in pieces of 1024 bytes.
  static std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> encrypted,
                                           std::span<const std::uint8_t> key,
                                           std::span<const std::uint8_t> iv);
  static std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> plain,
                                           std::span<const std::uint8_t> key,
                                           std::span<const std::uint8_t> iv);
};

}  // namespace vesk
