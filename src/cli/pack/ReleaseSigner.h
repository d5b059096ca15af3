#pragma once

#include <filesystem>
#include <string>

namespace vesk::pack {

// Signs a release's site description and resource list with an Ed25519
// private key, each into a detached file beside it (name + ".sig": the
// Base64 of the 64-byte signature and a line end), so the lists themselves
// stay as every client reads them. The private key is a PKCS#8 PEM file
// kept outside the content; the client carries the public key as the build
// setting "list_signing_key".
class ReleaseSigner {
 public:
  static constexpr const char* kPrivateKeyFile = "list-signing-key.pem";
  static constexpr const char* kPublicKeyFile = "list-signing-key.pub.pem";

  // Writes a new key pair into `folder` (created when missing): the private
  // key readable by its owner only, and the public key as PEM. Refuses to
  // replace either file. Returns the public key's build-setting text.
  static std::string NewKeyPair(const std::filesystem::path& folder);

  // Throws std::runtime_error when the file cannot be read or holds no
  // Ed25519 private key.
  explicit ReleaseSigner(const std::filesystem::path& privateKeyFile);

  // The build-setting text of the key's public half.
  const std::string& PublicKeyText() const { return publicKeyText_; }

  // Writes `file` + ".sig".
  void SignFile(const std::filesystem::path& file) const;

 private:
  std::string privatePem_;
  std::string publicKeyText_;
};

}  // namespace vesk::pack
