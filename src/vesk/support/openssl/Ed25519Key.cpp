/*
 * Creates, imports and exports Ed25519 keys, and signs and verifies with them through OpenSSL.
 * Each factory hands a raw key to an object that owns it, along with a flag telling whether the
 * private half is present; signing and private export test that flag first. Input that is not such
 * a key throws std::invalid_argument, other failures throw std::runtime_error, and a signature
 * that does not match is simply a false result.
 */
#include "vesk/support/openssl/Ed25519Key.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <stdexcept>

namespace vesk {
namespace {

struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using Bio = std::unique_ptr<BIO, BioFree>;

struct ContextFree {
  void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};

struct DigestFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestFree>;

// The library's error queue is cleared, so a later call reports only its own.
[[noreturn]] void Fail(const std::string& message) {
  ERR_clear_error();
  throw std::runtime_error(message);
}

[[noreturn]] void NotAKey(const std::string& message) {
  ERR_clear_error();
  throw std::invalid_argument(message);
}

// Takes ownership of the key: it either returns it or frees it and throws. The type test is needed
// because the parsers also accept other kinds, such as an RSA key in valid PEM form.
EVP_PKEY* OnlyEd25519(EVP_PKEY* key, const std::string& message) {
  if (key == nullptr || EVP_PKEY_is_a(key, "ED25519") != 1) {
    EVP_PKEY_free(key);
    NotAKey(message);
  }
  return key;
}

std::string BioText(BIO* bio) {
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  // The data belongs to the BIO, so it is copied out before the caller's BIO is freed.
  return std::string(data, static_cast<std::size_t>(length));
}

}  // namespace

void Ed25519Key::KeyFree::operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }

Ed25519Key::Ed25519Key(EVP_PKEY* key, bool hasPrivate) : key_(key), hasPrivate_(hasPrivate) {}

Ed25519Key Ed25519Key::Generate() {
  std::unique_ptr<EVP_PKEY_CTX, ContextFree> context(
      EVP_PKEY_CTX_new_from_name(nullptr, "ED25519", nullptr));
  EVP_PKEY* key = nullptr;
  if (!context || EVP_PKEY_keygen_init(context.get()) != 1 ||
      EVP_PKEY_generate(context.get(), &key) != 1) {
    Fail("Ed25519 key generation failed.");
  }
  return Ed25519Key(key, true);
}

Ed25519Key Ed25519Key::FromPrivatePem(std::string_view pem) {
  // The BIO reads the caller's text in place without copying it, so pem must stay valid until
  // parsing is done.
  Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) Fail("The key text could not be read.");
  EVP_PKEY* key = PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr);
  return Ed25519Key(OnlyEd25519(key, "the text is no Ed25519 private key in PEM form"), true);
}

Ed25519Key Ed25519Key::FromPublicBytes(std::span<const std::uint8_t> bytes) {
  EVP_PKEY* key = nullptr;
  // The length tells the two forms apart: a raw key has 32 bytes, while the DER form with its
  // algorithm header has 44.
  if (bytes.size() == kPublicKeyBytes) {
    key = EVP_PKEY_new_raw_public_key_ex(nullptr, "ED25519", nullptr, bytes.data(), bytes.size());
  } else {
    const unsigned char* at = bytes.data();
    key = d2i_PUBKEY(nullptr, &at, static_cast<long>(bytes.size()));
    // The decoder moves the pointer past what it consumed, so extra bytes after a valid key are
    // refused too.
    if (key != nullptr && at != bytes.data() + bytes.size()) {
      EVP_PKEY_free(key);
      key = nullptr;
    }
  }
  return Ed25519Key(OnlyEd25519(key, "the bytes are no Ed25519 public key"), false);
}

std::string Ed25519Key::PrivatePem() const {
  Bio bio(BIO_new(BIO_s_mem()));
  // No cipher or passphrase is passed, so the private key is written as unencrypted PEM.
  if (!hasPrivate_ || !bio ||
      PEM_write_bio_PrivateKey(bio.get(), key_.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    Fail("The private key could not be written.");
  }
  return BioText(bio.get());
}

std::string Ed25519Key::PublicPem() const {
  Bio bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PUBKEY(bio.get(), key_.get()) != 1) {
    Fail("The public key could not be written.");
  }
  return BioText(bio.get());
}

std::vector<std::uint8_t> Ed25519Key::PublicBytes() const {
  std::vector<std::uint8_t> bytes(kPublicKeyBytes);
  std::size_t length = bytes.size();
  // The length goes in as the buffer's size and comes back as the number of bytes written.
  if (EVP_PKEY_get_raw_public_key(key_.get(), bytes.data(), &length) != 1 ||
      length != kPublicKeyBytes) {
    Fail("The public key could not be read.");
  }
  return bytes;
}

std::vector<std::uint8_t> Ed25519Key::Sign(std::span<const std::uint8_t> message) const {
  DigestContext context(EVP_MD_CTX_new());
  std::vector<std::uint8_t> signature(kSignatureBytes);
  std::size_t length = signature.size();
  // No digest is named because Ed25519 does its own hashing, and the whole message must be given
  // in one call.
  if (!hasPrivate_ || !context ||
      EVP_DigestSignInit_ex(context.get(), nullptr, nullptr, nullptr, nullptr, key_.get(),
                            nullptr) != 1 ||
      EVP_DigestSign(context.get(), signature.data(), &length, message.data(), message.size()) !=
          1 ||
      length != kSignatureBytes) {
    Fail("Ed25519 signing failed.");
  }
  return signature;
}

bool Ed25519Key::Verify(std::span<const std::uint8_t> message,
                        std::span<const std::uint8_t> signature) const {
  // A signature of the wrong length is an ordinary mismatch, not an error. No private half is
  // needed here, so either kind of key can verify.
  if (signature.size() != kSignatureBytes) return false;
  DigestContext context(EVP_MD_CTX_new());
  if (!context || EVP_DigestVerifyInit_ex(context.get(), nullptr, nullptr, nullptr, nullptr,
                                          key_.get(), nullptr) != 1) {
    Fail("Ed25519 verification could not be initialised.");
  }
  // Only 1 means valid; a mismatch and an error inside this call both give false. Either can leave
  // entries in the error queue, which is therefore cleared before returning.
  const bool valid = EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                                      message.data(), message.size()) == 1;
  ERR_clear_error();
  return valid;
}

}  // namespace vesk
