#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vesk {

class RsaKey;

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
  // Wraps an existing RSA key object (public-only or a pair).
  explicit RSAHelper(RsaKey key);
  ~RSAHelper();
  RSAHelper(RSAHelper&& other) noexcept;
  RSAHelper& operator=(RSAHelper&& other) noexcept;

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

  bool HasPrivateKey() const;
  int KeySize() const;

 private:
  // Without a key until one is set from XML.
  RSAHelper();
  std::string KeyXml(bool includePrivate) const;
  void SetKeyXml(std::string_view xml, bool acceptPrivate);

  std::unique_ptr<RsaKey> provider_;
};

}  // namespace vesk
