/*
 * Passes AES work on to AesCbcCipher unchanged and, separately, turns text into a Base64 variant
 * without "/" or padding. CryptString involves no cipher and no key.
 */
#include "vesk/support/CryptographHelper.h"

#include <algorithm>

#include "vesk/support/Base64.h"
#include "vesk/support/openssl/AesCbcCipher.h"

namespace vesk {

std::vector<std::uint8_t> CryptographHelper::Decrypt(std::span<const std::uint8_t> encryptedBytes,
                                                     std::span<const std::uint8_t> Key,
                                                     std::span<const std::uint8_t> IV) {
  return AesCbcCipher::Decrypt(encryptedBytes, Key, IV);
}

std::vector<std::uint8_t> CryptographHelper::Encrypt(std::span<const std::uint8_t> plainBytes,
                                                     std::span<const std::uint8_t> Key,
                                                     std::span<const std::uint8_t> IV) {
  return AesCbcCipher::Encrypt(plainBytes, Key, IV);
}

std::string CryptographHelper::CryptString(std::string_view source) {
  std::string text = Base64::Encode(
      std::span(reinterpret_cast<const std::uint8_t*>(source.data()), source.size()));
  std::erase(text, '=');
  std::replace(text.begin(), text.end(), '/', '-');
  return text;
}

}  // namespace vesk
