#pragma once

#include <openssl/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vesk {

// An OpenSSL RSA key object: a key pair or a public key only. Failures of the
// library throw std::runtime_error; a key that is not RSA, or values that form
// no valid key, throw std::invalid_argument.
class RsaKey {
 public:
  // The parameters of an RSA key, in the order of the "RSAKeyValue" XML form.
  enum Parameter : int { Modulus, Exponent, P, Q, DP, DQ, InverseQ, D };
  static constexpr int kPublicParameters = 2;
  static constexpr int kParameters = 8;

  // A new key pair of the library's default size (2048 bits).
  static RsaKey Generate();
  static RsaKey Generate(int bits);
  // Shares the caller's key object: the caller keeps its own reference.
  static RsaKey Share(EVP_PKEY* key);
  // Big-endian values, in parameter order: the first kPublicParameters for a
  // public key, all kParameters for a pair.
  static RsaKey FromParameters(const std::vector<std::vector<std::uint8_t>>& values);

  bool HasPrivate() const { return hasPrivate_; }
  int Bits() const;
  // The modulus's length in bytes: the length of every cipher block.
  int Bytes() const;
  // Big-endian without leading zeros; none when the key lacks the parameter.
  std::optional<std::vector<std::uint8_t>> Value(Parameter parameter) const;

  // SHA-1 OAEP padding when oaep is set, else PKCS#1 v1.5.
  std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> plain, bool oaep) const;
  std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> encrypted, bool oaep) const;

 private:
  struct KeyFree {
    void operator()(EVP_PKEY* key) const;
  };

  RsaKey(EVP_PKEY* key, bool hasPrivate);

  std::unique_ptr<EVP_PKEY, KeyFree> key_;
  bool hasPrivate_;
};

}  // namespace vesk
