/*
 * Packs a small signed release once per test and checks ListSignatureVerifier against the files
 * the packer really wrote. The verifier takes a Base64 public key and accepts a file when its
 * detached signature, also Base64, matches the exact bytes. Three states of the key are told
 * apart: a valid one verifies, an absent one turns the check off, and an unreadable one refuses
 * everything.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/pack/ContentPacker.h"
#include "cli/pack/ReleaseSigner.h"
#include "engine/core/Console.h"
#include "engine/core/FileIo.h"
#include "engine/platform/BuildSettings.h"
#include "support/ContentFolder.h"
#include "support/TempDir.h"
#include "vesk/startup/flow/ListSignatureVerifier.h"
#include "vesk/support/Base64.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

// A file that cannot be read becomes an empty string, so a test that relies on the content first
// asserts that it is not empty.
std::string Text(const fs::path& file) { return engine::FileIo::ReadText(file).value_or(""); }

// A release signed by the packer: the build carries the public key, the
// server folder the two signed lists.
class ListSignatureVerifierTest : public ::testing::Test {
 protected:
  ListSignatureVerifierTest() : content(dir) {
    content.WriteSample();
    publicKey = pack::ReleaseSigner::NewKeyPair(dir.Path() / "keys");
    otherKey = pack::ReleaseSigner::NewKeyPair(dir.Path() / "other");
    // Written before the pack, so that the packed content carries the public key matching the
    // private key chosen in the options below.
    content.Write("app/build_settings.properties",
                  "asset_bundle_key=" + std::string(vesktest::ContentFolder::kAssetBundleKey) +
                      "\nlist_signing_key=" + publicKey + "\n");
    pack::PackOptions options;
    options.content = content.Root();
    options.output = dir.Path() / "out";
    options.assetVersion = "1.0.0.6";
    // Only the first key pair signs; the second exists to provide a valid key that does not fit.
    options.signKey = dir.Path() / "keys" / pack::ReleaseSigner::kPrivateKeyFile;
    pack::ContentPacker::Pack(options);
    site = Text(Server() / "xml/qov.xml");
    list = Text(Server() / "Android/wwwResource.txt");
    siteSignature = Text(Server() / "xml/qov.xml.sig");
    listSignature = Text(Server() / "Android/wwwResource.txt.sig");
  }
  // Build settings are shared by the whole process, so a key set by one test would otherwise reach
  // the next.
  ~ListSignatureVerifierTest() override { engine::BuildSettings::Clear(); }

  fs::path Server() const { return dir.Path() / "out" / "server"; }

  // Has to stay declared before content, which is constructed from it; members are built in the
  // order of their declaration and destroyed in reverse.
  vesktest::TempDir dir;
  vesktest::ContentFolder content;
  engine::ConsoleCapture console;
  std::string publicKey;
  std::string otherKey;
  std::string site;
  std::string list;
  std::string siteSignature;
  std::string listSignature;
};

TEST_F(ListSignatureVerifierTest, TheBuildsKeyAcceptsOnlyTheFilesItsPrivateHalfSigned) {
  ASSERT_FALSE(site.empty());
  ASSERT_FALSE(list.empty());
  const ListSignatureVerifier verifier(publicKey);
  EXPECT_TRUE(verifier.Required());
  EXPECT_TRUE(verifier.KeyIsValid());

  // An Ed25519 signature has 64 bytes. If the decoded length differs, the string becomes empty and
  // the assertion below stops the test.
  std::string flipped = Base64::Decode(listSignature).size() == 64 ? listSignature : "";
  ASSERT_FALSE(flipped.empty());
  // Picks 'B' for an 'A' and 'A' for anything else, so the character really changes and the text
  // remains valid Base64 of the same length. The refusal must then come from the signature check,
  // not from decoding.
  flipped[5] = flipped[5] == 'A' ? 'B' : 'A';
  std::string changedList = list;
  changedList[0] = changedList[0] == 'A' ? 'B' : 'A';
  struct Case {
    const char* name;
    std::string file;
    std::optional<std::string> signature;
    bool accepted;
  };
  // White space around the signature is ignored, but a missing, empty, undecodable or short one is
  // refused without an exception. The two crossed rows show that a genuine signature counts for
  // its own file alone.
  const Case cases[] = {
      {"valid site description", site, siteSignature, true},
      {"valid resource list", list, listSignature, true},
      {"signature file with other white space", list, "\r\n " + listSignature + " \r\n", true},
      {"missing signature", list, std::nullopt, false},
      {"empty signature file", list, "", false},
      {"signature that is not Base64", list, "not base64 at all!", false},
      {"signature of 63 bytes", list, Base64::Encode(std::vector<std::uint8_t>(63, 1)), false},
      {"one changed signature bit", list, flipped, false},
      {"signature of the other list", list, siteSignature, false},
      {"signature of the other list", site, listSignature, false},
      {"one changed byte of the list", changedList, listSignature, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(verifier.Accepts(c.file, c.signature), c.accepted) << c.name;
  }
}

TEST_F(ListSignatureVerifierTest, AnotherKeyAcceptsNone) {
  const ListSignatureVerifier other(otherKey);
  // Makes sure the refusals below come from the mismatch and not from an unusable key.
  ASSERT_TRUE(other.KeyIsValid());
  EXPECT_FALSE(other.Accepts(list, listSignature));
  EXPECT_FALSE(other.Accepts(site, siteSignature));
}

TEST_F(ListSignatureVerifierTest, WithoutAKeyEveryFileIsTakenAsItIs) {
  const ListSignatureVerifier verifier("");
  EXPECT_FALSE(verifier.Required());
  // With no key there is nothing to check against, so a missing signature and an unreadable one
  // pass alike.
  EXPECT_TRUE(verifier.Accepts(list, std::nullopt));
  EXPECT_TRUE(verifier.Accepts(list, "garbage"));
}

TEST_F(ListSignatureVerifierTest, AKeySettingThatHoldsNoKeyRefusesEverything) {
  // An Ed25519 public key has 32 bytes: the first text is not Base64, "AAAA" decodes to 3 bytes
  // and the last to 31.
  for (const std::string& bad : std::vector<std::string>{
           "not a key", "AAAA", Base64::Encode(std::vector<std::uint8_t>(31))}) {
    console.Clear();
    const ListSignatureVerifier verifier(bad);
    // A broken key still counts as required. If it were treated like an absent one, a typing error
    // in the setting would silently switch the check off.
    EXPECT_TRUE(verifier.Required()) << bad;
    EXPECT_FALSE(verifier.KeyIsValid()) << bad;
    EXPECT_FALSE(verifier.Accepts(list, listSignature)) << bad;
    // Exactly one error is expected although the verifier was asked three times, so the message is
    // not repeated. Clearing the log for each value keeps the lists apart.
    EXPECT_THAT(
        console.Texts(engine::LogSeverity::Error),
        testing::ElementsAre(
            "build setting list_signing_key is no Ed25519 public key: updates are refused"));
  }
}

TEST_F(ListSignatureVerifierTest, ReadsTheKeyFromTheBuildSettingsAndNamesTheSignatureAddress) {
  engine::BuildSettings::Set(ListSignatureVerifier::kPublicKeySetting, publicKey);
  EXPECT_TRUE(ListSignatureVerifier::FromBuildSettings().Accepts(list, listSignature));
  // Clearing the settings removes the key, and a verifier created afterwards no longer requires
  // signatures.
  engine::BuildSettings::Clear();
  EXPECT_FALSE(ListSignatureVerifier::FromBuildSettings().Required());
  EXPECT_EQ(ListSignatureVerifier::SignatureAddress("http://h/Android/wwwResource.txt"),
            "http://h/Android/wwwResource.txt.sig");
}

}  // namespace
}  // namespace vesk
