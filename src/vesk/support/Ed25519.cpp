/*
 * Wraps Ed25519Key in calls that take and return keys as text. Each call parses its key text anew
 * and keeps nothing between calls, so a caller holds only strings.
 */
#include "vesk/support/Ed25519.h"

#include <stdexcept>

#include "vesk/support/Base64.h"
#include "vesk/support/openssl/Ed25519Key.h"

namespace vesk {
namespace {

// Replaces the Base64 message with one about the key but keeps the exception type, which
// IsPublicKeyText depends on.
Ed25519Key PublicKey(std::string_view publicKeyText) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = Base64::Decode(publicKeyText);
  } catch (const std::invalid_argument&) {
    throw std::invalid_argument("the public key text is not Base64");
  }
  return Ed25519Key::FromPublicBytes(bytes);
}

}  // namespace

Ed25519::KeyPair Ed25519::Generate() {
  const Ed25519Key key = Ed25519Key::Generate();
  return {key.PrivatePem(), key.PublicPem(), Base64::Encode(key.PublicBytes())};
}

std::string Ed25519::PublicKeyText(std::string_view privatePem) {
  return Base64::Encode(Ed25519Key::FromPrivatePem(privatePem).PublicBytes());
}

// Builds the key just as Verify does and discards it, so both accept the same texts.
bool Ed25519::IsPublicKeyText(std::string_view publicKeyText) {
  try {
    PublicKey(publicKeyText);
    return true;
  } catch (const std::invalid_argument&) {
    return false;
  }
}

std::vector<std::uint8_t> Ed25519::Sign(std::string_view privatePem,
                                        std::span<const std::uint8_t> message) {
  return Ed25519Key::FromPrivatePem(privatePem).Sign(message);
}

// A bad key text throws here; false is kept for a signature that does not match.
bool Ed25519::Verify(std::string_view publicKeyText, std::span<const std::uint8_t> message,
                     std::span<const std::uint8_t> signature) {
  return PublicKey(publicKeyText).Verify(message, signature);
}

}  // namespace vesk
