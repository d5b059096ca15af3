/*
 * Checks how a server address gets into a properties file: PointedAt turns one text into another,
 * and PointAt applies the change to a file on disk.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "cli/DeveloperConfigFile.h"
#include "engine/core/FileIo.h"
#include "support/TempDir.h"

namespace vesk::cli {
namespace {

TEST(DeveloperConfigFileTest, PointsBothServersAtTheAddressAndKeepsTheRest) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const std::string address = "http://127.0.0.1:4711";
  // A line whose key matches is rewritten in place, without the spaces around its key. Missing
  // keys are appended, U8_AUTH_URL before assetDomain, after a line feed if the text lacked one.
  // Only U8_AUTH_URL gets a closing slash. Keys must match whole, so assetDomainBK does not count
  // as assetDomain.
  const std::vector<Case> cases = {
      {"both present", "assetDomain=http://old:8000\nU8_AUTH_URL=http://old:8000/\nresid=qov\n",
       "assetDomain=http://127.0.0.1:4711\nU8_AUTH_URL=http://127.0.0.1:4711/\nresid=qov\n"},
      {"spaces around the key", " assetDomain = x\nplatform=taptap\n",
       "assetDomain=http://127.0.0.1:4711\nplatform=taptap\nU8_AUTH_URL=http://127.0.0.1:4711/\n"},
      {"both missing", "resid=qov",
       "resid=qov\nU8_AUTH_URL=http://127.0.0.1:4711/\n"
       "assetDomain=http://127.0.0.1:4711\n"},
      {"a look-alike key and a comment stay",
       "#assetDomain=http://old\nassetDomainBK=http://backup\n",
       "#assetDomain=http://old\nassetDomainBK=http://backup\nU8_AUTH_URL=http://127.0.0.1:4711/\n"
       "assetDomain=http://127.0.0.1:4711\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DeveloperConfigFile::PointedAt(c.text, address), c.expected);
  }
}

TEST(DeveloperConfigFileTest, RewritesTheFileLeavesAMissingOneMissingAndRefusesAFolder) {
  vesktest::TempDir folder;
  // Holds one of the two keys, so both the rewriting and the appending reach the disk.
  folder.Write("developer_config.properties", "U8_AUTH_URL=http://old/\nresid=qov\n");
  DeveloperConfigFile::PointAt(folder.Path() / "developer_config.properties", "http://a:1");
  EXPECT_EQ(engine::FileIo::ReadText(folder.Path() / "developer_config.properties"),
            "U8_AUTH_URL=http://a:1/\nresid=qov\nassetDomain=http://a:1\n");
  // An application without one keeps none: the flow reports it on its dialog.
  DeveloperConfigFile::PointAt(folder.Path() / "none.properties", "http://a:1");
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "none.properties"));
  // A folder exists but cannot be read as a file, so it must raise an error where a missing file
  // is passed over.
  std::filesystem::create_directory(folder.Path() / "folder.properties");
  try {
    DeveloperConfigFile::PointAt(folder.Path() / "folder.properties", "http://a:1");
    // Reached only when nothing was thrown.
    FAIL() << "a folder was taken for the configuration";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()),
              "cannot read " + (folder.Path() / "folder.properties").string());
  }
}

}  // namespace
}  // namespace vesk::cli
