#include "vesk/support/RSAHelper.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <array>
#include <pugixml.hpp>
#include <stdexcept>
#include <vector>

#include "vesk/support/Base64.h"

namespace vesk {

namespace {

struct BigNumFree {
  void operator()(BIGNUM* number) const { BN_free(number); }
};
using BigNum = std::unique_ptr<BIGNUM, BigNumFree>;

struct ContextFree {
  void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, ContextFree>;

struct ParamBuilderFree {
  void operator()(OSSL_PARAM_BLD* builder) const { OSSL_PARAM_BLD_free(builder); }
};
struct ParamsFree {
  void operator()(OSSL_PARAM* params) const { OSSL_PARAM_free(params); }
};

// One XML element and the OpenSSL parameter it carries. Private parameters
// are written zero-padded to the width other RSAKeyValue readers expect.
enum class Width { Natural, Modulus, HalfModulus };
struct KeyPart {
  const char* element;
  const char* param;
  bool isPrivate;
  Width width;
};
constexpr std::array<KeyPart, 8> kKeyParts{{
    {"Modulus", OSSL_PKEY_PARAM_RSA_N, false, Width::Natural},
    {"Exponent", OSSL_PKEY_PARAM_RSA_E, false, Width::Natural},
    {"P", OSSL_PKEY_PARAM_RSA_FACTOR1, true, Width::HalfModulus},
    {"Q", OSSL_PKEY_PARAM_RSA_FACTOR2, true, Width::HalfModulus},
    {"DP", OSSL_PKEY_PARAM_RSA_EXPONENT1, true, Width::HalfModulus},
    {"DQ", OSSL_PKEY_PARAM_RSA_EXPONENT2, true, Width::HalfModulus},
    {"InverseQ", OSSL_PKEY_PARAM_RSA_COEFFICIENT1, true, Width::HalfModulus},
    {"D", OSSL_PKEY_PARAM_RSA_D, true, Width::Modulus},
}};

// SHA-1 OAEP spends 2 * 20 + 2 bytes of every block, PKCS#1 v1.5 11.
constexpr int kOaepOverhead = 42;
constexpr int kPkcs1Overhead = 11;

[[noreturn]] void Fail(const std::string& message) {
  ERR_clear_error();
  throw std::runtime_error(message);
}

[[noreturn]] void InvalidXml(const std::string& reason) { Fail("Invalid RSA key XML: " + reason); }

BigNum GetParam(const EVP_PKEY* key, const char* name) {
  BIGNUM* number = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &number) != 1) {
    ERR_clear_error();
    return nullptr;
  }
  return BigNum(number);
}

std::string ParamText(const BIGNUM* number, Width width, int modulusBytes) {
  int length = BN_num_bytes(number);
  if (width == Width::Modulus) {
    length = std::max(length, modulusBytes);
  } else if (width == Width::HalfModulus) {
    length = std::max(length, (modulusBytes + 1) / 2);
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  BN_bn2binpad(number, bytes.data(), length);
  return Base64::Encode(bytes);
}

BigNum ReadParam(const pugi::xml_node& root, const char* element) {
  pugi::xml_node node = root.child(element);
  if (!node) {
    InvalidXml(std::string("missing ") + element);
  }
  std::vector<std::uint8_t> bytes;
  try {
    bytes = Base64::Decode(node.child_value());
  } catch (const std::invalid_argument&) {
    InvalidXml(std::string(element) + " is not valid Base64");
  }
  if (bytes.empty()) {
    InvalidXml(std::string(element) + " is empty");
  }
  return BigNum(BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr));
}

// Public-key XML carries none of the private elements; a text with some of
// them must carry them all.
bool HasPrivateElements(const pugi::xml_node& root) {
  return std::any_of(kKeyParts.begin(), kKeyParts.end(), [&](const KeyPart& part) {
    return part.isPrivate && root.child(part.element);
  });
}

bool KeyIsConsistent(EVP_PKEY* key, bool includePrivate) {
  KeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
  if (!context) {
    return false;
  }
  return (includePrivate ? EVP_PKEY_check(context.get()) : EVP_PKEY_public_check(context.get())) ==
         1;
}

KeyContext CipherContext(EVP_PKEY* key, bool encrypt, bool fOAEP) {
  KeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
  if (!context ||
      (encrypt ? EVP_PKEY_encrypt_init(context.get()) : EVP_PKEY_decrypt_init(context.get())) !=
          1 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(),
                                   fOAEP ? RSA_PKCS1_OAEP_PADDING : RSA_PKCS1_PADDING) != 1) {
    Fail("The RSA cipher could not be initialised.");
  }
  if (fOAEP && (EVP_PKEY_CTX_set_rsa_oaep_md(context.get(), EVP_sha1()) != 1 ||
                EVP_PKEY_CTX_set_rsa_mgf1_md(context.get(), EVP_sha1()) != 1)) {
    Fail("The RSA cipher could not be initialised.");
  }
  return context;
}

}  // namespace

RSAHelper RSAHelper::Create() {
  KeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  EVP_PKEY* key = nullptr;
  if (!context || EVP_PKEY_keygen_init(context.get()) != 1 ||
      EVP_PKEY_generate(context.get(), &key) != 1) {
    Fail("RSA key generation failed.");
  }
  return RSAHelper(Key(key), true);
}

RSAHelper RSAHelper::Create(int keysize) {
  KeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  EVP_PKEY* key = nullptr;
  if (!context || EVP_PKEY_keygen_init(context.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), keysize) != 1 ||
      EVP_PKEY_generate(context.get(), &key) != 1) {
    Fail("RSA key generation failed for a key size of " + std::to_string(keysize) + " bits.");
  }
  return RSAHelper(Key(key), true);
}

RSAHelper::RSAHelper(EVP_PKEY* key) {
  if (key == nullptr || EVP_PKEY_is_a(key, "RSA") != 1) {
    throw std::invalid_argument("RSAHelper needs an RSA key.");
  }
  EVP_PKEY_up_ref(key);
  provider.reset(key);
  hasPrivate_ = GetParam(key, OSSL_PKEY_PARAM_RSA_D) != nullptr;
}

RSAHelper::RSAHelper(Key key, bool hasPrivate)
    : provider(std::move(key)), hasPrivate_(hasPrivate) {}

std::string RSAHelper::GetPrivateKey() const {
  if (!hasPrivate_) {
    Fail("The RSA key has no private part.");
  }
  return KeyXml(true);
}

std::string RSAHelper::GetPublicKey() const { return KeyXml(false); }

void RSAHelper::SetPrivateKey(std::string_view xml) { SetKeyXml(xml, true); }

void RSAHelper::SetPublicKey(std::string_view xml) { SetKeyXml(xml, false); }

std::string RSAHelper::Encrypt(std::string_view raw, bool fOAEP) const {
  int limit = EVP_PKEY_get_size(provider.get()) - (fOAEP ? kOaepOverhead : kPkcs1Overhead);
  if (raw.size() > static_cast<std::size_t>(std::max(limit, 0))) {
    Fail("The text is too long for the RSA key: at most " + std::to_string(std::max(limit, 0)) +
         " bytes.");
  }
  KeyContext context = CipherContext(provider.get(), true, fOAEP);
  const auto* input = reinterpret_cast<const unsigned char*>(raw.data());
  std::size_t length = 0;
  if (EVP_PKEY_encrypt(context.get(), nullptr, &length, input, raw.size()) != 1) {
    Fail("RSA encryption failed.");
  }
  std::vector<std::uint8_t> encrypted(length);
  if (EVP_PKEY_encrypt(context.get(), encrypted.data(), &length, input, raw.size()) != 1) {
    Fail("RSA encryption failed.");
  }
  encrypted.resize(length);
  return Base64::Encode(encrypted);
}

std::string RSAHelper::Decrypt(std::string_view raw, bool fOAEP) const {
  if (!hasPrivate_) {
    return {};
  }
  std::vector<std::uint8_t> encrypted = Base64::Decode(raw);
  KeyContext context = CipherContext(provider.get(), false, fOAEP);
  std::size_t length = 0;
  if (EVP_PKEY_decrypt(context.get(), nullptr, &length, encrypted.data(), encrypted.size()) != 1) {
    Fail("RSA decryption failed.");
  }
  std::string plain(length, '\0');
  if (EVP_PKEY_decrypt(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &length,
                       encrypted.data(), encrypted.size()) != 1) {
    Fail("RSA decryption failed: the data does not fit this key or padding.");
  }
  plain.resize(length);
  return plain;
}

std::string RSAHelper::EncryptToBase64(std::string_view public_key_xml, std::string_view raw,
                                       bool fOAEP) {
  RSAHelper helper(Key{}, false);
  helper.SetPublicKey(public_key_xml);
  return helper.Encrypt(raw, fOAEP);
}

std::string RSAHelper::DecryptToBase64(std::string_view private_key_xml, std::string_view raw,
                                       bool fOAEP) {
  RSAHelper helper(Key{}, false);
  helper.SetPrivateKey(private_key_xml);
  return helper.Decrypt(raw, fOAEP);
}

int RSAHelper::KeySize() const { return EVP_PKEY_get_bits(provider.get()); }

std::string RSAHelper::KeyXml(bool includePrivate) const {
  int modulusBytes = EVP_PKEY_get_size(provider.get());
  std::string xml = "<RSAKeyValue>";
  for (const KeyPart& part : kKeyParts) {
    if (part.isPrivate && !includePrivate) {
      continue;
    }
    BigNum value = GetParam(provider.get(), part.param);
    if (!value) {
      Fail(std::string("The RSA key has no ") + part.element + " value.");
    }
    xml += std::string("<") + part.element + ">" +
           ParamText(value.get(), part.width, modulusBytes) + "</" + part.element + ">";
  }
  return xml + "</RSAKeyValue>";
}

void RSAHelper::SetKeyXml(std::string_view xml, bool acceptPrivate) {
  pugi::xml_document document;
  pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
  if (!parsed) {
    InvalidXml(parsed.description());
  }
  pugi::xml_node root = document.child("RSAKeyValue");
  if (!root) {
    InvalidXml("no RSAKeyValue element");
  }
  const bool includePrivate = acceptPrivate && HasPrivateElements(root);
  std::unique_ptr<OSSL_PARAM_BLD, ParamBuilderFree> builder(OSSL_PARAM_BLD_new());
  std::vector<BigNum> values;  // the builder keeps pointers to them
  for (const KeyPart& part : kKeyParts) {
    if (part.isPrivate && !includePrivate) {
      continue;
    }
    values.push_back(ReadParam(root, part.element));
    if (!values.back() ||
        OSSL_PARAM_BLD_push_BN(builder.get(), part.param, values.back().get()) != 1) {
      Fail("The RSA key parameters could not be stored.");
    }
  }
  std::unique_ptr<OSSL_PARAM, ParamsFree> params(OSSL_PARAM_BLD_to_param(builder.get()));
  KeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  EVP_PKEY* key = nullptr;
  if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
      EVP_PKEY_fromdata(context.get(), &key,
                        includePrivate ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY,
                        params.get()) != 1) {
    InvalidXml("the values do not form an RSA key");
  }
  Key loaded(key);
  if (!KeyIsConsistent(loaded.get(), includePrivate)) {
    InvalidXml("the values do not form a valid RSA key");
  }
  provider = std::move(loaded);
  hasPrivate_ = includePrivate;
}

}  // namespace vesk
