#pragma once

#include <openssl/evp.h>

#include <memory>
#include <string>
#include <string_view>

namespace vesk {

// RSA with keys exchanged as "RSAKeyValue" XML texts (Base64 big-endian
// parameters). Encrypt pads with OAEP (SHA-1) when fOAEP is set, else with
// PKCS#1 v1.5; Decrypt must use the same choice. Bad XML, bad Base64, too long
// input or a key that does not fit throw std::runtime_error or
// std::invalid_argument with a message saying which.
class RSAHelper {
 public:
  // A new key pair of the library's default size (2048 bits).
  static RSAHelper Create();
  static RSAHelper Create(int keysize);
  // Shares the caller's RSA key object (public-only or a pair).
  explicit RSAHelper(EVP_PKEY* key);

  std::string GetPrivateKey() const;
  std::string GetPublicKey() const;
  // Public-key XML (no private elements) leaves a public-only key, which
  // decrypts to the empty text.
  void SetPrivateKey(std::string_view xml);
  // Takes only Modulus and Exponent, so the object can encrypt but not decrypt.
  void SetPublicKey(std::string_view xml);

  // Base64 of the encrypted UTF-8 bytes of raw.
  std::string Encrypt(std::string_view raw, bool fOAEP) const;
  // The decrypted text of Base64 raw; the empty text for a public-only key.
  std::string Decrypt(std::string_view raw, bool fOAEP) const;

  static std::string EncryptToBase64(std::string_view public_key_xml, std::string_view raw,
                                     bool fOAEP);
  static std::string DecryptToBase64(std::string_view private_key_xml, std::string_view raw,
                                     bool fOAEP);

  bool HasPrivateKey() const { return hasPrivate_; }
  int KeySize() const;

 private:
  struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
  };
  using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

  RSAHelper(Key key, bool hasPrivate);
  std::string KeyXml(bool includePrivate) const;
  void SetKeyXml(std::string_view xml, bool acceptPrivate);

  Key provider;
  bool hasPrivate_ = false;
};

}  // namespace vesk
