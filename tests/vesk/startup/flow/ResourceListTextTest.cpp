/*
 * These tests pin down how the text of a resource list becomes asset entries and how a list is
 * matched to its checksum. The fixture hands the parser a text together with a temporary folder as
 * the root that names must stay inside, and the tests look at the resulting entries, their order
 * and the line that was refused. The last test packs sample content and reads the packer's own
 * output back, which holds the writing and the reading side of the format together.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/pack/ResourceList.h"
#include "engine/core/Console.h"
#include "engine/core/FileIo.h"
#include "engine/platform/BuildSettings.h"
#include "support/ContentFolder.h"
#include "support/TempDir.h"
#include "vesk/io/MobileUtil.h"
#include "vesk/io/SafeRelativePath.h"
#include "vesk/startup/flow/ResourceListText.h"
#include "vesk/startup/flow/VersionFile.h"
#include "vesk/startup/flow/WebRootSite.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

// Copies the characters without a terminating zero, so an MD5 over the result covers exactly the
// text.
std::vector<std::uint8_t> Bytes(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

class ResourceListTextTest : public ::testing::Test {
 protected:
  // Names are checked against the real temporary folder, so a test can put folders and links there
  // first. `refused` may stay null when the caller does not need the offending line.
  bool Read(std::string_view text, AssetConfigMap& dic, std::string* refused = nullptr) {
    return ResourceListText::ReadAssetConfig(text, dic, SafeRelativePath(dir.Path()), refused);
  }

  vesktest::TempDir dir;
};

// Lines without exactly three fields are skipped and do not fail the read. Only the newline ends a
// line, so "ui.zpk$120$aaa\r\n" keeps "\r" in its checksum, and the last line needs no newline and
// may have an empty checksum.
TEST_F(ResourceListTextTest, ReadsLinesOfExactlyThreeFieldsAndKeepsCarriageReturns) {
  AssetConfigMap dic;
  ASSERT_TRUE(
      Read("ui.zpk$120$aaa\r\n"
           "bootstrap/bootstrap.zpk$7$bbb\n"
           "\n"
           "two$fields\n"
           "four$1$x$y\n"
           "no fields at all\n"
           "Android$0$",
           dic));
  EXPECT_EQ(dic.Entries(), (std::vector<AssetConfig>{{"ui.zpk", 120, "aaa\r"},
                                                     {"bootstrap/bootstrap.zpk", 7, "bbb"},
                                                     {"Android", 0, ""}}));
  ASSERT_NE(dic.Find("ui.zpk"), nullptr);
  EXPECT_EQ(dic.Find("ui.zpk")->AssetMd5, "aaa\r");
  EXPECT_EQ(dic.Find("missing.zpk"), nullptr);
}

// The third line replaces the values of "a" in place: it stays ahead of "b" but now has size 3 and
// checksum "new".
TEST_F(ResourceListTextTest, ANameGivenTwiceKeepsItsFirstPlaceAndItsLastLine) {
  AssetConfigMap dic;
  ASSERT_TRUE(Read("a$1$old\nb$2$bbb\na$3$new", dic));
  EXPECT_EQ(dic.Entries(), (std::vector<AssetConfig>{{"a", 3, "new"}, {"b", 2, "bbb"}}));
}

TEST_F(ResourceListTextTest, RefusesTheWholeListForAPathOutsideTheDataFolderOrABadSize) {
  fs::create_directories(dir.Path() / "inside");
  // With this link "inside/out/x.zpk" looks like a path within the folder, yet it resolves to a
  // place below /tmp.
  fs::create_directory_symlink("/tmp", dir.Path() / "inside" / "out");
  const std::vector<std::string> refusedLines = {
      "../escape.zpk$1$aaa",    "a/../../escape.zpk$1$aaa",
      "/etc/passwd$1$aaa",      "C:boot.ini$1$aaa",
      "a\\..\\b$1$aaa",         "$1$aaa",
      "inside/out/x.zpk$1$aaa",  // through a link inside the folder
      "ok.zpk$-1$aaa",          "ok.zpk$+1$aaa",
      "ok.zpk$ 1$aaa",          "ok.zpk$$aaa",
      "ok.zpk$12ab$aaa",        "ok.zpk$2147483648$aaa",
  };
  for (const std::string& bad : refusedLines) {
    AssetConfigMap dic;
    // An entry from before the read shows that a refusal empties the map, rather than leaving old
    // entries or the good "fine.zpk" line behind.
    dic.Set({"earlier", 1, "x"});
    std::string refused;
    EXPECT_FALSE(Read("fine.zpk$1$aaa\n" + bad + "\nlater.zpk$2$bbb", dic, &refused)) << bad;
    EXPECT_TRUE(dic.empty()) << bad;
    // The caller gets the whole line back, with size and checksum, not just the name.
    EXPECT_EQ(refused, bad);
  }
  AssetConfigMap dic;
  // 2147483647 is the largest signed 32-bit value; one more is among the refused sizes above. The
  // file itself does not have to exist.
  EXPECT_TRUE(Read("inside/x.zpk$2147483647$aaa", dic));
  EXPECT_EQ(dic.Entries(), (std::vector<AssetConfig>{{"inside/x.zpk", 2147483647, "aaa"}}));
}

TEST_F(ResourceListTextTest, TheChecksumMustMatchExactlyInLowerCase) {
  const std::string list = "ui.zpk$120$aaa";
  const std::string md5 = MobileUtil::GenMD5(Bytes(list));
  std::string upper = md5;
  // std::toupper is undefined for negative values, hence the step through unsigned char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // A digest made of digits alone would read the same in upper case, and the refusal below would
  // then prove nothing.
  ASSERT_NE(upper, md5);
  EXPECT_TRUE(ResourceListText::ChecksumMatches(Bytes(list), md5));
  EXPECT_FALSE(ResourceListText::ChecksumMatches(Bytes(list), upper));
  EXPECT_FALSE(ResourceListText::ChecksumMatches(Bytes(list + "\n"), md5));
  EXPECT_FALSE(ResourceListText::ChecksumMatches(Bytes(list), ""));
}

// The packer's server folder is what the client reads: its list parses back
// to the packer's entries, and the site description's checksum is the MD5
// of the list's bytes.
TEST_F(ResourceListTextTest, ReadsThePackersServerListAndItsChecksum) {
  engine::ConsoleCapture console;
  vesktest::ContentFolder content(dir);
  content.WriteSample();
  content.Pack(dir.Path() / "out");
  engine::BuildSettings::Clear();
  const fs::path server = dir.Path() / "out" / "server";
  const auto listBytes = engine::FileIo::ReadBytes(server / "Android" / "wwwResource.txt");
  ASSERT_TRUE(listBytes);
  const std::string list(listBytes->begin(), listBytes->end());

  AssetConfigMap dic;
  ASSERT_TRUE(Read(list, dic));
  std::vector<std::string> names;
  for (const AssetConfig& entry : dic) names.push_back(entry.AssetName);
  // The names come from the parsed list itself, so an empty list could pass this comparison too;
  // the check after it rules that out.
  EXPECT_EQ(dic.Entries(), pack::ResourceList::Of(dir.Path() / "out" / "app", names));
  EXPECT_THAT(names, testing::Contains("bootstrap/bootstrap.zpk"));

  const auto site =
      WebRootSite::Parse(engine::FileIo::ReadText(server / "xml" / "qov.xml").value_or(""));
  ASSERT_TRUE(site);
  ASSERT_TRUE(site->assetChecksum);
  EXPECT_TRUE(ResourceListText::ChecksumMatches(*listBytes, *site->assetChecksum));
  EXPECT_EQ(site->assetVersion, "1.0.0.5");
  const std::string packaged =
      engine::FileIo::ReadText(dir.Path() / "out" / "app" / VersionFile::kFileName).value_or("");
  // The packaged version file has to agree with the served site description on both checksum and
  // version, as one pack run wrote them.
  EXPECT_EQ(VersionFile::ReadAssetCheck(packaged), *site->assetChecksum);
  EXPECT_EQ(VersionFile::ReadAssetVersion(packaged), "1.0.0.5");
}

}  // namespace
}  // namespace vesk
