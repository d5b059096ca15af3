/*
 * Pins down the text format of the version file: one "key:value" pair per line, with a separate
 * reader for each key and a writer for all three. Every sample text goes through all three
 * readers, so a case also shows what the keys it leaves out read as.
 */
#include <gtest/gtest.h>

#include <string>

#include "vesk/startup/flow/VersionFile.h"

namespace vesk {
namespace {

TEST(VersionFileTest, ReadsEachKeyByTheLineRules) {
  struct Case {
    const char* name;
    std::string text;
    std::string apk;
    std::string asset;
    std::string check;
  };
  const Case cases[] = {
      {"written form", "apkVersion:1.0.1\nassetVersion:1.0.0.5\nassetChecksum:abc", "1.0.1",
       "1.0.0.5", "abc"},
      {"empty text", "", "0.0.0.0", "0.0.0.0", ""},
      {"carriage returns removed", "apkVersion:1.0.1\r\nassetVersion:1.0\r0.5\r\n", "1.0.1",
       "1.00.5", ""},
      {"last line wins", "assetVersion:1.0.0.1\nassetVersion:1.0.0.2", "0.0.0.0", "1.0.0.2", ""},
      {"value cut at its next colon", "assetChecksum:ab:cd", "0.0.0.0", "0.0.0.0", "ab"},
      {"empty value is a value", "assetVersion:\nassetChecksum:", "0.0.0.0", "", ""},
      {"no colon is no line for the key", "assetVersion\napkVersion 2", "0.0.0.0", "0.0.0.0", ""},
      {"key must match exactly", "AssetVersion:9\n assetVersion:8\nassetVersion :7", "0.0.0.0",
       "0.0.0.0", ""},
      {"a later line without colon keeps the earlier value", "assetVersion:3\nassetVersion",
       "0.0.0.0", "3", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VersionFile::ReadApkVersion(c.text), c.apk) << c.name;
    EXPECT_EQ(VersionFile::ReadAssetVersion(c.text), c.asset) << c.name;
    EXPECT_EQ(VersionFile::ReadAssetCheck(c.text), c.check) << c.name;
  }
}

TEST(VersionFileTest, WritesTheThreeLinesWithoutAFinalLineEndAndReadsThemBack) {
  const std::string text = VersionFile::Write("1.0.1", "1.0.0.6", "0123abcd");
  // The exact comparison fixes the order of the lines and the missing final line end; reading back
  // alone would not notice a change in either.
  EXPECT_EQ(text, "apkVersion:1.0.1\nassetVersion:1.0.0.6\nassetChecksum:0123abcd");
  EXPECT_EQ(VersionFile::ReadApkVersion(text), "1.0.1");
  EXPECT_EQ(VersionFile::ReadAssetVersion(text), "1.0.0.6");
  EXPECT_EQ(VersionFile::ReadAssetCheck(text), "0123abcd");
}

}  // namespace
}  // namespace vesk
