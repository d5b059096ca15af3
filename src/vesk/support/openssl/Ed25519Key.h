#pragma once

#include <openssl/types.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// An OpenSSL Ed25519 key object: a private key (which holds its public half)
// or a public key only. Texts or bytes that hold no Ed25519 key throw
// std::invalid_argument; failures of the library std::runtime_error.
class Ed25519Key {
 public:
  static constexpr std::size_t kPublicKeyBytes = 32;
  static constexpr std::size_t kSignatureBytes = 64;

  static Ed25519Key Generate();
  // A PKCS#8 "PRIVATE KEY" PEM text.
  static Ed25519Key FromPrivatePem(std::string_view pem);
  // The 32 raw bytes, or the DER SubjectPublicKeyInfo (the body of a public
  // PEM file).
  static Ed25519Key FromPublicBytes(std::span<const std::uint8_t> bytes);

  bool HasPrivate() const { return hasPrivate_; }
  std::string PrivatePem() const;
  std::string PublicPem() const;
  std::vector<std::uint8_t> PublicBytes() const;

  std::vector<std::uint8_t> Sign(std::span<const std::uint8_t> message) const;
  bool Verify(std::span<const std::uint8_t> message, std::span<const std::uint8_t> signature) const;

 private:
  struct KeyFree {
    void operator()(EVP_PKEY* key) const;
  };

  Ed25519Key(EVP_PKEY* key, bool hasPrivate);

  std::unique_ptr<EVP_PKEY, KeyFree> key_;
  bool hasPrivate_;
};

}  // namespace vesk
