#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/ExpectError.h"
#include "vesk/support/Base64.h"
#include "vesk/support/Ed25519.h"

namespace vesk {
namespace {

std::vector<std::uint8_t> Hex(std::string_view hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(
        static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

std::vector<std::uint8_t> Bytes(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The first test vector of RFC 8032 (section 7.1): its secret key as a
// PKCS#8 PEM text, its public key and the signature of the empty message.
constexpr std::string_view kSeed =
    "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60";
constexpr std::string_view kPublic =
    "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";
constexpr std::string_view kSignature =
    "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b"
    "46bd25bf5f0595bbe24655141438e7a100b";

std::string VectorPem() {
  std::vector<std::uint8_t> der = Hex("302e020100300506032b657004220420");
  const auto seed = Hex(kSeed);
  der.insert(der.end(), seed.begin(), seed.end());
  return "-----BEGIN PRIVATE KEY-----\n" + Base64::Encode(der) + "\n-----END PRIVATE KEY-----\n";
}

TEST(Ed25519Test, SignsAndVerifiesTheKnownVector) {
  const std::string publicText = Base64::Encode(Hex(kPublic));
  EXPECT_EQ(Ed25519::PublicKeyText(VectorPem()), publicText);
  EXPECT_EQ(Ed25519::Sign(VectorPem(), {}), Hex(kSignature));
  EXPECT_TRUE(Ed25519::Verify(publicText, {}, Hex(kSignature)));
  EXPECT_FALSE(Ed25519::Verify(publicText, Bytes("x"), Hex(kSignature)));
}

TEST(Ed25519Test, AGeneratedPairSignsWhatOnlyItsPublicKeyVerifies) {
  const Ed25519::KeyPair pair = Ed25519::Generate();
  const Ed25519::KeyPair other = Ed25519::Generate();
  EXPECT_NE(pair.publicKeyText, other.publicKeyText);
  EXPECT_EQ(Ed25519::PublicKeyText(pair.privatePem), pair.publicKeyText);
  EXPECT_NE(pair.privatePem.find("BEGIN PRIVATE KEY"), std::string::npos);
  EXPECT_NE(pair.publicPem.find("BEGIN PUBLIC KEY"), std::string::npos);

  const auto message = Bytes("ui.zpk$120$0123456789abcdef0123456789abcdef");
  const auto signature = Ed25519::Sign(pair.privatePem, message);
  ASSERT_EQ(signature.size(), Ed25519::kSignatureBytes);
  EXPECT_TRUE(Ed25519::Verify(pair.publicKeyText, message, signature));
  EXPECT_FALSE(Ed25519::Verify(other.publicKeyText, message, signature));
  auto shorter = signature;
  shorter.pop_back();
  EXPECT_FALSE(Ed25519::Verify(pair.publicKeyText, message, shorter));

  // The body of the public PEM file serves as the key text as well.
  std::string body = pair.publicPem.substr(pair.publicPem.find('\n') + 1);
  body = body.substr(0, body.find("-----"));
  EXPECT_TRUE(Ed25519::Verify(body, message, signature));
}

TEST(Ed25519Test, TextsThatHoldNoEd25519KeyAreRefused) {
  EXPECT_FALSE(Ed25519::IsPublicKeyText(""));
  EXPECT_FALSE(Ed25519::IsPublicKeyText("not base64!"));
  EXPECT_FALSE(Ed25519::IsPublicKeyText(Base64::Encode(std::vector<std::uint8_t>(31, 7))));
  EXPECT_TRUE(Ed25519::IsPublicKeyText(Base64::Encode(Hex(kPublic))));
  vesktest::ExpectError<std::invalid_argument>(
      [] { Ed25519::Sign("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n", {}); },
      "the text is no Ed25519 private key in PEM form");
  vesktest::ExpectError<std::invalid_argument>([] { Ed25519::PublicKeyText("plain text"); },
                                               "the text is no Ed25519 private key in PEM form");
  vesktest::ExpectError<std::invalid_argument>(
      [] { Ed25519::Verify("AAAA", {}, std::vector<std::uint8_t>(64)); },
      "the bytes are no Ed25519 public key");
}

}  // namespace
}  // namespace vesk
