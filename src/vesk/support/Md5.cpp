/*
 * Computes MD5 digests through one OpenSSL context that lives as long as the object and is
 * initialised again after each digest, so one object can hash several messages in turn.
 */
#include "vesk/support/Md5.h"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace vesk {

// Defined here so that the header needs no OpenSSL types.
struct Md5::Context {
  Context() : md(EVP_MD_CTX_new()) {
    if (md == nullptr) {
      throw std::runtime_error("MD5 digest failed");
    }
  }
  ~Context() { EVP_MD_CTX_free(md); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  EVP_MD_CTX* md;
};

Md5::Md5() : context_(std::make_unique<Context>()) { Restart(); }

// Defaulted here because unique_ptr can delete Context only where the type is complete.
Md5::~Md5() = default;

void Md5::Restart() {
  if (EVP_DigestInit_ex(context_->md, EVP_md5(), nullptr) != 1) {
    throw std::runtime_error("MD5 digest failed");
  }
}

void Md5::Add(std::string_view piece) {
  if (EVP_DigestUpdate(context_->md, piece.data(), piece.size()) != 1) {
    throw std::runtime_error("MD5 digest failed");
  }
}

std::string Md5::Of(std::span<const std::uint8_t> bytes) {
  Md5 md5;
  md5.Add(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return md5.Finish();
}

std::string Md5::Finish() {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context_->md, digest.data(), &length) != 1) {
    throw std::runtime_error("MD5 digest failed");
  }
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text;
  text.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: the byte 0x3F becomes "3f".
    text.push_back(kDigits[digest[i] >> 4]);
    text.push_back(kDigits[digest[i] & 0x0F]);
  }
  // A finished context takes no more data until it is initialised again.
  Restart();
  return text;
}

}  // namespace vesk
