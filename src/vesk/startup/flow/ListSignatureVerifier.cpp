/*
 * Checks a downloaded file against the build's public key, working on bytes already in memory. The
 * constructor trims the key text and tests it once; each Accepts call then goes by that stored
 * result. The text overload forwards to the byte one, so both follow the same rules.
 */
#include "vesk/startup/flow/ListSignatureVerifier.h"

#include <stdexcept>
#include <vector>

#include "engine/core/Console.h"
#include "engine/core/TextTools.h"
#include "engine/platform/BuildSettings.h"
#include "vesk/support/Base64.h"
#include "vesk/support/Ed25519.h"

namespace vesk {

ListSignatureVerifier ListSignatureVerifier::FromBuildSettings() {
  return ListSignatureVerifier(engine::BuildSettings::Get(kPublicKeySetting, ""));
}

ListSignatureVerifier::ListSignatureVerifier(std::string publicKeyText)
    : publicKeyText_(engine::TextTools::Trim(publicKeyText)) {
  if (!Required()) return;
  // A malformed key still leaves Required() true, so Accepts goes on to refuse instead of taking
  // the path for builds without a key.
  keyIsValid_ = Ed25519::IsPublicKeyText(publicKeyText_);
  if (!keyIsValid_) {
    engine::Console::Error(
        "build setting list_signing_key is no Ed25519 public key: updates are refused");
  }
}

std::string ListSignatureVerifier::SignatureAddress(std::string_view fileAddress) {
  return std::string(fileAddress) + std::string(kSignatureSuffix);
}

bool ListSignatureVerifier::Accepts(std::span<const std::uint8_t> fileBytes,
                                    const std::optional<std::string>& signatureText) const {
  if (!Required()) return true;
  if (!keyIsValid_ || !signatureText) return false;
  std::vector<std::uint8_t> signature;
  try {
    signature = Base64::Decode(engine::TextTools::Trim(*signatureText));
  } catch (const std::invalid_argument&) {
    // Signature text that is not Base64 counts as a refusal and does not throw to the caller.
    return false;
  }
  return Ed25519::Verify(publicKeyText_, fileBytes, signature);
}

bool ListSignatureVerifier::Accepts(std::string_view fileText,
                                    const std::optional<std::string>& signatureText) const {
  return Accepts(std::span(reinterpret_cast<const std::uint8_t*>(fileText.data()), fileText.size()),
                 signatureText);
}

}  // namespace vesk
