/*
 * Encrypts and decrypts whole buffers with AES-CBC through OpenSSL. Both directions check the key
 * and IV sizes while setting up a fresh context, then share one loop that feeds the input in
 * pieces and appends the final block. No state outlives a call, so calls do not affect each other.
 */
#include "vesk/support/openssl/AesCbcCipher.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace vesk {

namespace {

constexpr std::size_t kBlockSize = 16;
// Ciphertext goes through the cipher in pieces of this size.
constexpr std::size_t kPieceSize = 1024;

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

const EVP_CIPHER* CipherForKey(std::size_t keyLength) {
  switch (keyLength) {
    case 16:
      return EVP_aes_128_cbc();
    case 24:
      return EVP_aes_192_cbc();
    case 32:
      return EVP_aes_256_cbc();
    default:
      throw std::runtime_error("Specified key is not a valid size for this algorithm.");
  }
}

CipherContext StartCipher(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                          bool encrypt) {
  const EVP_CIPHER* cipher = CipherForKey(key.size());
  // OpenSSL receives bare pointers without lengths, so a short IV would be read past its end.
  // CipherForKey does the same check for the key.
  if (iv.size() != kBlockSize) {
    throw std::runtime_error(
        "Specified initialization vector (IV) does not match the block size for this "
        "algorithm.");
  }
  CipherContext context(EVP_CIPHER_CTX_new());
  if (!context || EVP_CipherInit_ex2(context.get(), cipher, key.data(), iv.data(), encrypt ? 1 : 0,
                                     nullptr) != 1) {
    throw std::runtime_error("The AES cipher could not be initialised.");
  }
  return context;
}

// Runs the whole input through the cipher piece by piece, then the final
// block, whose failure (bad padding when decrypting) throws finalError.
std::vector<std::uint8_t> RunCipher(EVP_CIPHER_CTX* context, std::span<const std::uint8_t> input,
                                    const char* finalError) {
  std::vector<std::uint8_t> output;
  output.reserve(input.size() + kBlockSize);
  // One update can return more than it was given, because bytes held back earlier come out with
  // it; the extra block leaves room for them.
  std::uint8_t piece[kPieceSize + kBlockSize];
  int written = 0;
  for (std::size_t offset = 0; offset < input.size(); offset += kPieceSize) {
    // An input of 2500 bytes goes through as 1024, 1024 and 452.
    std::size_t length = std::min(kPieceSize, input.size() - offset);
    if (EVP_CipherUpdate(context, piece, &written, input.data() + offset,
                         static_cast<int>(length)) != 1) {
      throw std::runtime_error("The AES cipher failed.");
    }
    output.insert(output.end(), piece, piece + written);
  }
  // When encrypting, this step writes the padded last block: 20 bytes of text become 32, and 16
  // also become 32, since padding is always added. When decrypting, it releases the held-back last
  // block without its padding.
  if (EVP_CipherFinal_ex(context, piece, &written) != 1) {
    throw std::runtime_error(finalError);
  }
  output.insert(output.end(), piece, piece + written);
  return output;
}

}  // namespace

std::vector<std::uint8_t> AesCbcCipher::Decrypt(std::span<const std::uint8_t> encrypted,
                                                std::span<const std::uint8_t> key,
                                                std::span<const std::uint8_t> iv) {
  CipherContext context = StartCipher(key, iv, false);
  // Empty input passes this test, but then fails in the final step because it has no padding block
  // to remove.
  if (encrypted.size() % kBlockSize != 0) {
    throw std::runtime_error("The input data is not a complete block.");
  }
  return RunCipher(context.get(), encrypted, "Padding is invalid and cannot be removed.");
}

std::vector<std::uint8_t> AesCbcCipher::Encrypt(std::span<const std::uint8_t> plain,
                                                std::span<const std::uint8_t> key,
                                                std::span<const std::uint8_t> iv) {
  CipherContext context = StartCipher(key, iv, true);
  return RunCipher(context.get(), plain, "The AES cipher failed.");
}

}  // namespace vesk
