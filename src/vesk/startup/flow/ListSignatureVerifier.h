#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vesk {

// Checks the detached signatures of the site description and the server's
// resource list when the build carries a public key (build setting
// "list_signing_key": the Base64 of an Ed25519 public key). Each signed file
// has its signature beside it, at its own address + ".sig": the Base64 of
// the 64-byte Ed25519 signature of the file's exact bytes. Without a key
// every file is accepted as it is; with one, a file whose signature is
// missing or does not verify must stop the update. A key setting that holds
// no valid key refuses every file, so a broken build fails closed.
class ListSignatureVerifier {
 public:
  static constexpr std::string_view kPublicKeySetting = "list_signing_key";
  static constexpr std::string_view kSignatureSuffix = ".sig";

  // Reads the key from engine::BuildSettings.
  static ListSignatureVerifier FromBuildSettings();
  // The empty text: no key, nothing is checked.
  explicit ListSignatureVerifier(std::string publicKeyText);

  bool Required() const { return !publicKeyText_.empty(); }
  bool KeyIsValid() const { return keyIsValid_; }

  // The address of a file's signature.
  static std::string SignatureAddress(std::string_view fileAddress);

  // `signatureText`: the signature file's text (white space around the
  // Base64 allowed), none when it could not be fetched.
  bool Accepts(std::span<const std::uint8_t> fileBytes,
               const std::optional<std::string>& signatureText) const;
  bool Accepts(std::string_view fileText, const std::optional<std::string>& signatureText) const;

 private:
  std::string publicKeyText_;
  bool keyIsValid_ = false;
};

}  // namespace vesk
