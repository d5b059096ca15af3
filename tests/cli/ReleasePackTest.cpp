/*
 * Packs the same sample content again and again into one output folder and checks what a release
 * depends on: the content version, the checksum of the resource list and the signatures. Options
 * holds the common settings, and PackVersion, PackBumped and the tests change single fields of a
 * copy. For refused packs, a Snapshot of the output before and after shows that nothing was
 * touched. Signing needs two steps in order: make a key pair, then put its public half into the
 * build settings, after which a pack must be given the private half.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/PackCommand.h"
#include "cli/pack/ContentPacker.h"
#include "cli/pack/PackError.h"
#include "cli/pack/ReleaseSigner.h"
#include "engine/core/Clock.h"
#include "engine/core/Console.h"
#include "engine/core/FileIo.h"
#include "engine/platform/BuildSettings.h"
#include "support/ContentFolder.h"
#include "support/ExpectError.h"
#include "vesk/startup/flow/ContentVersion.h"
#include "vesk/startup/flow/ListSignatureVerifier.h"
#include "vesk/startup/flow/ResourceListText.h"
#include "vesk/startup/flow/VersionFile.h"
#include "vesk/startup/flow/WebRootSite.h"

namespace vesk::pack {
namespace {

namespace fs = std::filesystem;

// A file that cannot be read gives an empty text, so a missing file and an empty one look the same
// to the checks.
std::string ReadText(const fs::path& file) { return engine::FileIo::ReadText(file).value_or(""); }

// Maps each regular file's path, relative to `folder` and with forward slashes, to its content.
// Two snapshots are equal only if names and bytes agree; empty folders are not noticed.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (item.is_regular_file()) {
      files[item.path().lexically_relative(folder).generic_string()] = ReadText(item.path());
    }
  }
  return files;
}

class ReleasePackTest : public ::testing::Test {
 protected:
  ReleasePackTest() : content(dir) {
    content.WriteSample();
    engine::Clock::Install(std::make_shared<engine::ManualClock>());
  }
  // Build settings and clock belong to the whole process, so both are reset for the tests that
  // follow.
  ~ReleasePackTest() override {
    engine::BuildSettings::Clear();
    engine::Clock::Install(nullptr);
  }

  fs::path Out() const { return dir.Path() / "out"; }
  // Only the path: the file exists once NewKeyPair has been called for the "keys" folder.
  fs::path Key() const { return dir.Path() / "keys" / ReleaseSigner::kPrivateKeyFile; }

  PackOptions Options() const {
    PackOptions options;
    options.content = content.Root();
    options.output = Out();
    return options;
  }
  PackSummary PackVersion(const std::string& version) {
    PackOptions options = Options();
    options.assetVersion = version;
    return ContentPacker::Pack(options);
  }
  PackSummary PackBumped() {
    PackOptions options = Options();
    options.bumpVersion = true;
    return ContentPacker::Pack(options);
  }
  // Replaces the whole settings file, so the asset bundle key has to be written again together
  // with the signing key.
  void SetBuildKey(const std::string& publicKey) {
    content.Write("app/build_settings.properties",
                  "asset_bundle_key=" + std::string(vesktest::ContentFolder::kAssetBundleKey) +
                      "\nlist_signing_key=" + publicKey + "\n");
  }
  // Reads the file anew at each call, so it shows the state after the latest pack.
  std::optional<WebRootSite> Site() const {
    return WebRootSite::Parse(ReadText(Out() / "server/xml/qov.xml"));
  }

  // Must stay above content, which takes it in its constructor.
  vesktest::TempDir dir;
  vesktest::ContentFolder content;
  engine::ConsoleCapture console;
};

TEST_F(ReleasePackTest, BumpVersionRaisesThePreviousPacksVersionInBothTexts) {
  // The step from 9 to 10 shows that the last part is raised as a number and not as a digit of
  // text.
  PackVersion("1.0.0.9");
  // Kept now, because the next pack overwrites the file. It stands for the version that an
  // installed client still has.
  const std::string shipped = ReadText(Out() / "app/newVersion.txt");
  PackBumped();
  const std::string bumped = ReadText(Out() / "app/newVersion.txt");
  EXPECT_EQ(VersionFile::ReadAssetVersion(bumped), "1.0.0.10");
  ASSERT_TRUE(Site());
  EXPECT_EQ(Site()->assetVersion, "1.0.0.10");
  // A client that still runs the build of the first pack is offered it.
  EXPECT_TRUE(ContentVersion::UpdateDue(*Site()->assetVersion, std::string(VersionFile::kNoVersion),
                                        VersionFile::ReadAssetVersion(shipped)));
  PackBumped();
  EXPECT_EQ(Site()->assetVersion, "1.0.0.11");
}

TEST_F(ReleasePackTest, TheSiteChecksumIsTheMd5OfTheServersListBytes) {
  ReleaseSigner::NewKeyPair(dir.Path() / "keys");
  PackOptions options = Options();
  options.signKey = Key();
  ContentPacker::Pack(options);
  const auto list = engine::FileIo::ReadBytes(Out() / "server/Android/wwwResource.txt");
  ASSERT_TRUE(list);
  ASSERT_TRUE(Site() && Site()->assetChecksum);
  // The checksum is taken over the bytes of the list as they lie on disk. The same value must
  // stand in qov.xml and newVersion.txt, and the application's copy of the list must equal the
  // server's.
  EXPECT_TRUE(ResourceListText::ChecksumMatches(*list, *Site()->assetChecksum));
  EXPECT_EQ(VersionFile::ReadAssetCheck(ReadText(Out() / "app/newVersion.txt")),
            *Site()->assetChecksum);
  EXPECT_EQ(ReadText(Out() / "app/wwwResource.txt"), std::string(list->begin(), list->end()));
}

TEST_F(ReleasePackTest, RefusesVersionsClientsCannotCompareAndLeavesTheOutput) {
  PackVersion("1.0.0.5");
  const auto before = Snapshot(Out());
  // In order: three parts, a letter as a part, no text, five parts, an empty part, and a leading
  // space.
  for (const std::string bad : {"1.0.6", "1.0.0.x", "", "1.0.0.0.1", "1..0.0", " 1.0.0.6"}) {
    vesktest::ExpectError<std::invalid_argument>(
        [&] { PackVersion(bad); },
        "the content version '" + bad + "' is not four decimal numbers joined by '.' (as 1.0.0.5)");
  }
  EXPECT_EQ(Snapshot(Out()), before);
}

TEST_F(ReleasePackTest, BumpNeedsAPreviousPackWithAValidVersion) {
  // With no earlier pack there is no version to raise, and the refusal must come before the output
  // folder is made.
  vesktest::ExpectError<std::invalid_argument>(
      [&] { PackBumped(); }, testing::StartsWith("--bump-version needs the previous pack: "));
  EXPECT_FALSE(fs::exists(Out()));

  PackVersion("1.0.0.5");
  const fs::path version = Out() / "app/newVersion.txt";
  // The temporary stream closes at the end of this statement, so the damaged version is on disk
  // before the next pack reads it.
  std::ofstream(version, std::ios::trunc) << "assetVersion:1.0.x.5";
  vesktest::ExpectError<std::invalid_argument>(
      [&] { PackBumped(); }, testing::HasSubstr("holds no valid content version (1.0.x.5)"));
  EXPECT_EQ(ReadText(version), "assetVersion:1.0.x.5");
}

TEST_F(ReleasePackTest, SignsBothServerListsWhenGivenAKey) {
  const std::string publicKey = ReleaseSigner::NewKeyPair(dir.Path() / "keys");
  SetBuildKey(publicKey);
  PackOptions options = Options();
  options.signKey = Key();
  ContentPacker::Pack(options);
  const ListSignatureVerifier verifier(publicKey);
  // Each signature lies next to its list, under the same name with ".sig" added.
  for (const char* file : {"xml/qov.xml", "Android/wwwResource.txt"}) {
    const fs::path path = Out() / "server" / file;
    EXPECT_TRUE(verifier.Accepts(ReadText(path), ReadText(path.string() + ".sig"))) << file;
  }
  // Signing changes none of the lists that peers read.
  const auto signedFiles = Snapshot(Out() / "server");
  // Build settings that carry a public key make a pack without a private key fail, so the key is
  // taken out first.
  SetBuildKey("");
  ContentPacker::Pack(Options());
  auto unsignedFiles = Snapshot(Out() / "server");
  // The unsigned pack goes into the same folder, so this also shows that the signature of the
  // earlier pack does not stay behind.
  EXPECT_FALSE(unsignedFiles.contains("xml/qov.xml.sig"));
  // Adding the two signatures to the unsigned snapshot removes the only difference allowed; any
  // other changed, added or lost file makes the comparison fail.
  unsignedFiles["xml/qov.xml.sig"] = signedFiles.at("xml/qov.xml.sig");
  unsignedFiles["Android/wwwResource.txt.sig"] = signedFiles.at("Android/wwwResource.txt.sig");
  EXPECT_EQ(unsignedFiles, signedFiles);
}

TEST_F(ReleasePackTest, ABuildThatCarriesAKeyNeedsItsPrivateHalf) {
  const std::string publicKey = ReleaseSigner::NewKeyPair(dir.Path() / "keys");
  ReleaseSigner::NewKeyPair(dir.Path() / "other");
  // Packed before the build settings get a key, so that there is an output which the three refused
  // packs below could damage.
  ContentPacker::Pack(Options());
  const auto before = Snapshot(Out());
  SetBuildKey(publicKey);
  vesktest::ExpectError<PackError>(
      [&] { ContentPacker::Pack(Options()); },
      "app/build_settings.properties: sets list_signing_key: give its private key with "
      "--sign-key");
  // A proper private key, but from another pair, so its public half does not match the one in the
  // settings.
  PackOptions other = Options();
  other.signKey = dir.Path() / "other" / ReleaseSigner::kPrivateKeyFile;
  vesktest::ExpectError<PackError>(
      [&] { ContentPacker::Pack(other); },
      "app/build_settings.properties: sets a list_signing_key that is not the public half of " +
          other.signKey.string());
  // The public key file has the right folder and a key in it, but not a private one, so reading it
  // already fails.
  PackOptions notAKey = Options();
  notAKey.signKey = dir.Path() / "keys" / ReleaseSigner::kPublicKeyFile;
  vesktest::ExpectError<std::runtime_error>(
      [&] { ContentPacker::Pack(notAKey); },
      notAKey.signKey.string() + ": the text is no Ed25519 private key in PEM form");
  EXPECT_EQ(Snapshot(Out()), before);
}

TEST_F(ReleasePackTest, NewKeyPairKeepsThePrivateKeyToItsOwnerAndNeverReplacesOne) {
  const std::string publicKey = ReleaseSigner::NewKeyPair(dir.Path() / "keys");
  EXPECT_TRUE(ListSignatureVerifier(publicKey).KeyIsValid());
  const auto permissions = fs::status(Key()).permissions();
  // The mask keeps the read, write and execute bits of group and others, and none of them may be
  // set.
  EXPECT_EQ(permissions & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
  // The signer is given only the private key file, so it must work out the same public key from
  // that.
  EXPECT_EQ(ReleaseSigner(Key()).PublicKeyText(), publicKey);

  const std::string privatePem = ReadText(Key());
  // A second call for the same folder must fail and leave the first key as it was, since replacing
  // it would lose the private half of a key that builds may already carry.
  vesktest::ExpectError<std::runtime_error>([&] { ReleaseSigner::NewKeyPair(dir.Path() / "keys"); },
                                            testing::HasSubstr("exists already"));
  EXPECT_EQ(ReadText(Key()), privatePem);
}

struct CommandRun {
  int exitCode;
  std::string out;
  std::string err;
};

CommandRun Command(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int exitCode = cli::PackCommand::Run(args, out, err, false);
  engine::BuildSettings::Clear();
  return {exitCode, out.str(), err.str()};
}

TEST_F(ReleasePackTest, TheCommandMakesKeysBumpsAndSigns) {
  const std::string keys = (dir.Path() / "keys").string();
  const CommandRun made = Command({"--new-signing-key", keys});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::string publicKey = ReleaseSigner(Key()).PublicKeyText();
  // The printed text holds a line that can go straight into the build settings, while the check
  // below makes sure that no private key text is printed with it.
  EXPECT_THAT(made.out, testing::HasSubstr("\nlist_signing_key=" + publicKey + "\n"));
  EXPECT_EQ(made.out.find("PRIVATE"), std::string::npos);
  // Keys that exist already give exit code 1, as the request is well formed but cannot be done.
  // Leaving out the folder is a wrong command line and gives 2.
  EXPECT_EQ(Command({"--new-signing-key", keys}).exitCode, 1);
  EXPECT_EQ(Command({"--new-signing-key"}).exitCode, 2);

  SetBuildKey(publicKey);
  const std::string out = Out().string();
  CommandRun first = Command({content.Root().string(), "--out", out, "--asset-version", "2.0.0.0",
                              "--sign-key", Key().string()});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  CommandRun second = Command(
      {content.Root().string(), "--out", out, "--bump-version", "--sign-key", Key().string()});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(Site()->assetVersion, "2.0.0.1");
  EXPECT_TRUE(ListSignatureVerifier(publicKey).Accepts(ReadText(Out() / "server/xml/qov.xml"),
                                                       ReadText(Out() / "server/xml/qov.xml.sig")));

  const CommandRun both = Command(
      {content.Root().string(), "--out", out, "--bump-version", "--asset-version", "2.0.0.5"});
  EXPECT_EQ(both.exitCode, 2);
  EXPECT_THAT(both.err, testing::HasSubstr("give --asset-version or --bump-version, not both"));
  const CommandRun unsignedRun = Command({content.Root().string(), "--out", out, "--bump-version"});
  EXPECT_EQ(unsignedRun.exitCode, 1);
  EXPECT_THAT(unsignedRun.err, testing::HasSubstr("give its private key with --sign-key"));
  // Still the version of the second pack, so neither of the two refused commands raised it.
  EXPECT_EQ(Site()->assetVersion, "2.0.0.1");
}

}  // namespace
}  // namespace vesk::pack
