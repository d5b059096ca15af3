/*
 * Creates Ed25519 key pairs on disk and signs files with a private key held in memory.
 * Constructing a signer derives the public key text straight away, so an unusable key is refused
 * before any file is signed. SignFile then reads its input whole and writes the Base64 signature
 * beside it. File failures surface as std::runtime_error.
 */
#include "cli/pack/ReleaseSigner.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "engine/core/FileIo.h"
#include "vesk/startup/flow/ListSignatureVerifier.h"
#include "vesk/support/Base64.h"
#include "vesk/support/Ed25519.h"

namespace vesk::pack {
namespace {

namespace fs = std::filesystem;

// Created afresh with its permissions from the start: an existing file is
// never replaced, and a private key is never readable by others, not even
// for a moment.
void WriteNewFile(const fs::path& file, const std::string& text, mode_t mode) {
  // O_EXCL makes the existence test and the creation one step, so a file that appears after
  // NewKeyPair's own check still fails here with EEXIST.
  const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (descriptor < 0) {
    throw std::runtime_error("Cannot create " + file.string() + ": " + std::strerror(errno));
  }
  // A short write counts as a failure, because part of a PEM text is no usable key.
  const bool written =
      ::write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // The close stands first in the condition so that the descriptor is released even when the write
  // failed.
  if (::close(descriptor) != 0 || !written) {
    throw std::runtime_error("Cannot write " + file.string());
  }
}

}  // namespace

std::string ReleaseSigner::NewKeyPair(const fs::path& folder) {
  fs::create_directories(folder);
  // Both names are checked before a key is generated, so a leftover public key file cannot end up
  // beside a new, unrelated private key.
  for (const char* name : {kPrivateKeyFile, kPublicKeyFile}) {
    if (fs::exists(folder / name)) {
      throw std::runtime_error((folder / name).string() + " exists already");
    }
  }
  const Ed25519::KeyPair pair = Ed25519::Generate();
  WriteNewFile(folder / kPrivateKeyFile, pair.privatePem, 0600);
  WriteNewFile(folder / kPublicKeyFile, pair.publicPem, 0644);
  return pair.publicKeyText;
}

ReleaseSigner::ReleaseSigner(const fs::path& privateKeyFile) {
  auto pem = engine::FileIo::ReadText(privateKeyFile);
  if (!pem) throw std::runtime_error("Cannot read the signing key " + privateKeyFile.string());
  try {
    publicKeyText_ = Ed25519::PublicKeyText(*pem);
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error(privateKeyFile.string() + ": " + e.what());
  }
  // The text is moved only now because deriving the public key above still needed it.
  privatePem_ = std::move(*pem);
}

void ReleaseSigner::SignFile(const fs::path& file) const {
  auto bytes = engine::FileIo::ReadBytes(file);
  if (!bytes) throw std::runtime_error("Cannot read " + file.string());
  // The suffix is appended to the whole file name instead of replacing its extension, so the
  // signature of "a.txt" keeps "a.txt" in its name.
  const fs::path signature = file.string() + std::string(ListSignatureVerifier::kSignatureSuffix);
  std::ofstream out(signature, std::ios::binary | std::ios::trunc);
  out << Base64::Encode(Ed25519::Sign(privatePem_, *bytes)) << "\n";
  if (!out) throw std::runtime_error("Cannot write " + signature.string());
}

}  // namespace vesk::pack
