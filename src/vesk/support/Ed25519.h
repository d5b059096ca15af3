#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// Ed25519 signatures for files the client must be able to trust. Private keys
// travel as PKCS#8 PEM texts; a public key as its one-line text, the Base64 of
// its 32 raw bytes (the Base64 of the DER public key, the body of a public PEM
// file, is read as well). Texts that hold no such key throw
// std::invalid_argument.
class Ed25519 {
 public:
  static constexpr std::size_t kSignatureBytes = 64;

  struct KeyPair {
    std::string privatePem;
    std::string publicPem;
    std::string publicKeyText;
  };

  static KeyPair Generate();
  static std::string PublicKeyText(std::string_view privatePem);
  static bool IsPublicKeyText(std::string_view publicKeyText);

  static std::vector<std::uint8_t> Sign(std::string_view privatePem,
                                        std::span<const std::uint8_t> message);
  // False for a signature of other bytes, by another key, or not 64 bytes long.
  static bool Verify(std::string_view publicKeyText, std::span<const std::uint8_t> message,
                     std::span<const std::uint8_t> signature);
};

}  // namespace vesk
