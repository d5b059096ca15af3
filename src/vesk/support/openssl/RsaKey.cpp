/*
 * Builds RSA keys on OpenSSL's EVP interface and encrypts, decrypts and exports numbers with them.
 * A key comes from generation, from a caller's object or from raw numbers, and ends as one
 * EVP_PKEY reference owned by an RsaKey. GetParam reads single numbers out of it by the names in
 * kParamNames, whose order must match the Parameter enum because the enum value is the index.
 * Encrypt and Decrypt each get a fresh context from CipherContext, so no cipher state lasts
 * between calls. Library objects sit in unique pointers, so a throw from Fail or NotAKey releases
 * them.
 */
#include "vesk/support/openssl/RsaKey.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <array>
#include <stdexcept>
#include <string>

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

// The library's name of each parameter, in parameter order.
constexpr std::array<const char*, RsaKey::kParameters> kParamNames{
    OSSL_PKEY_PARAM_RSA_N,
    OSSL_PKEY_PARAM_RSA_E,
    OSSL_PKEY_PARAM_RSA_FACTOR1,
    OSSL_PKEY_PARAM_RSA_FACTOR2,
    OSSL_PKEY_PARAM_RSA_EXPONENT1,
    OSSL_PKEY_PARAM_RSA_EXPONENT2,
    OSSL_PKEY_PARAM_RSA_COEFFICIENT1,
    OSSL_PKEY_PARAM_RSA_D,
};

// The library's error queue is cleared, so a later call reports only its own.
[[noreturn]] void Fail(const std::string& message) {
  ERR_clear_error();
  throw std::runtime_error(message);
}

// For input that is no usable key, where Fail reports a library operation that did not work:
// callers tell the two apart by the exception type.
[[noreturn]] void NotAKey(const std::string& message) {
  ERR_clear_error();
  throw std::invalid_argument(message);
}

// Null means the key lacks the parameter, an ordinary answer here: a public key has no D. The
// error queued for it is cleared so that no later report picks it up.
BigNum GetParam(const EVP_PKEY* key, const char* name) {
  // Must start as null: the library then allocates the number, and the caller owns it.
  BIGNUM* number = nullptr;
  if (EVP_PKEY_get_bn_param(key, name, &number) != 1) {
    ERR_clear_error();
    return nullptr;
  }
  return BigNum(number);
}

// A pair is checked as a whole, private numbers against public ones. A public key needs the
// narrower check, because the full one fails without a private part.
bool KeyIsConsistent(EVP_PKEY* key, bool includePrivate) {
  KeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
  if (!context) {
    return false;
  }
  return (includePrivate ? EVP_PKEY_check(context.get()) : EVP_PKEY_public_check(context.get())) ==
         1;
}

// The order of steps is fixed: a context takes a padding only after it is set up for encryption or
// decryption, and takes the OAEP digests only once OAEP is the padding.
KeyContext CipherContext(EVP_PKEY* key, bool encrypt, bool oaep) {
  KeyContext context(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
  if (!context ||
      (encrypt ? EVP_PKEY_encrypt_init(context.get()) : EVP_PKEY_decrypt_init(context.get())) !=
          1 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(),
                                   oaep ? RSA_PKCS1_OAEP_PADDING : RSA_PKCS1_PADDING) != 1) {
    Fail("The RSA cipher could not be initialised.");
  }
  if (oaep && (EVP_PKEY_CTX_set_rsa_oaep_md(context.get(), EVP_sha1()) != 1 ||
               EVP_PKEY_CTX_set_rsa_mgf1_md(context.get(), EVP_sha1()) != 1)) {
    Fail("The RSA cipher could not be initialised.");
  }
  return context;
}

}  // namespace

void RsaKey::KeyFree::operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }

// Takes over one reference to the key, which KeyFree later gives back.
RsaKey::RsaKey(EVP_PKEY* key, bool hasPrivate) : key_(key), hasPrivate_(hasPrivate) {}

RsaKey RsaKey::Generate() {
  KeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  EVP_PKEY* key = nullptr;
  if (!context || EVP_PKEY_keygen_init(context.get()) != 1 ||
      EVP_PKEY_generate(context.get(), &key) != 1) {
    Fail("RSA key generation failed.");
  }
  return RsaKey(key, true);
}

// A size the library refuses ends in std::runtime_error with the number in its text, not in
// std::invalid_argument.
RsaKey RsaKey::Generate(int bits) {
  KeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  EVP_PKEY* key = nullptr;
  if (!context || EVP_PKEY_keygen_init(context.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), bits) != 1 ||
      EVP_PKEY_generate(context.get(), &key) != 1) {
    Fail("RSA key generation failed for a key size of " + std::to_string(bits) + " bits.");
  }
  return RsaKey(key, true);
}

RsaKey RsaKey::Share(EVP_PKEY* key) {
  if (key == nullptr || EVP_PKEY_is_a(key, "RSA") != 1) {
    NotAKey("RSAHelper needs an RSA key.");
  }
  // This reference is the one the new RsaKey releases; without it, the destructor would drop the
  // caller's.
  EVP_PKEY_up_ref(key);
  return RsaKey(key, GetParam(key, OSSL_PKEY_PARAM_RSA_D) != nullptr);
}

RsaKey RsaKey::FromParameters(const std::vector<std::vector<std::uint8_t>>& values) {
  // Exactly eight values make a pair; any other count is loaded as a public key. The position in
  // the list picks the name, so there can be no more values than names.
  const bool includePrivate = values.size() == kParameters;
  std::unique_ptr<OSSL_PARAM_BLD, ParamBuilderFree> builder(OSSL_PARAM_BLD_new());
  std::vector<BigNum> numbers;  // the builder keeps pointers to them
  for (std::size_t i = 0; i < values.size(); ++i) {
    // When the vector grows it moves the owning pointers, not the numbers, so the builder's
    // pointers stay valid.
    numbers.emplace_back(BN_bin2bn(values[i].data(), static_cast<int>(values[i].size()), nullptr));
    if (!builder || !numbers.back() ||
        OSSL_PARAM_BLD_push_BN(builder.get(), kParamNames[i], numbers.back().get()) != 1) {
      Fail("The RSA key parameters could not be stored.");
    }
  }
  // The numbers are copied into the parameters here, so they must live at least until this call.
  std::unique_ptr<OSSL_PARAM, ParamsFree> params(OSSL_PARAM_BLD_to_param(builder.get()));
  KeyContext context(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  EVP_PKEY* key = nullptr;
  if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
      EVP_PKEY_fromdata(context.get(), &key,
                        includePrivate ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY,
                        params.get()) != 1) {
    NotAKey("the values do not form an RSA key");
  }
  // Owns the key before the check, so a failed check frees it as the exception leaves.
  RsaKey loaded(key, includePrivate);
  if (!KeyIsConsistent(key, includePrivate)) {
    NotAKey("the values do not form a valid RSA key");
  }
  return loaded;
}

int RsaKey::Bits() const { return EVP_PKEY_get_bits(key_.get()); }

int RsaKey::Bytes() const { return EVP_PKEY_get_size(key_.get()); }

std::optional<std::vector<std::uint8_t>> RsaKey::Value(Parameter parameter) const {
  BigNum number = GetParam(key_.get(), kParamNames[parameter]);
  if (!number) {
    return std::nullopt;
  }
  // The size is the shortest that holds the number: an exponent of 65537 gives the three bytes 1,
  // 0, 1. A caller that needs a fixed width has to pad on the left.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(BN_num_bytes(number.get())));
  BN_bn2bin(number.get(), bytes.data());
  return bytes;
}

std::vector<std::uint8_t> RsaKey::Encrypt(std::span<const std::uint8_t> plain, bool oaep) const {
  KeyContext context = CipherContext(key_.get(), true, oaep);
  std::size_t length = 0;
  // With no output buffer the call only reports the size needed, 256 bytes for a 2048-bit key.
  if (EVP_PKEY_encrypt(context.get(), nullptr, &length, plain.data(), plain.size()) != 1) {
    Fail("RSA encryption failed.");
  }
  std::vector<std::uint8_t> encrypted(length);
  if (EVP_PKEY_encrypt(context.get(), encrypted.data(), &length, plain.data(), plain.size()) != 1) {
    Fail("RSA encryption failed.");
  }
  encrypted.resize(length);
  return encrypted;
}

std::vector<std::uint8_t> RsaKey::Decrypt(std::span<const std::uint8_t> encrypted,
                                          bool oaep) const {
  KeyContext context = CipherContext(key_.get(), false, oaep);
  std::size_t length = 0;
  if (EVP_PKEY_decrypt(context.get(), nullptr, &length, encrypted.data(), encrypted.size()) != 1) {
    Fail("RSA decryption failed.");
  }
  // The first call gave an upper bound; the second sets the true length, and the buffer is cut to
  // it below.
  std::vector<std::uint8_t> plain(length);
  if (EVP_PKEY_decrypt(context.get(), plain.data(), &length, encrypted.data(), encrypted.size()) !=
      1) {
    Fail("RSA decryption failed: the data does not fit this key or padding.");
  }
  plain.resize(length);
  return plain;
}

}  // namespace vesk
