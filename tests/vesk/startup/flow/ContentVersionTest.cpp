/*
 * Tests dotted version numbers: comparing two of them, deciding whether an update is due, and
 * raising the last part by one. Comparison is the base of the rest: the update rows follow from
 * its results, and each bumped version is compared with its origin. All functions are static and
 * work on plain text, so no fixture is needed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "vesk/startup/flow/ContentVersion.h"

namespace vesk {
namespace {

TEST(ContentVersionTest, ComparesPartByPartByNumericValue) {
  struct Case {
    const char* newVersion;
    const char* oldVersion;
    int expected;
  };
  const Case cases[] = {
      {"1.0.0.5", "1.0.0.5", 0},
      {"1.0.0.6", "1.0.0.5", 1},
      {"1.0.0.5", "1.0.0.6", -1},
      {"1.10", "1.9", 1},
      {"1.9", "1.10", -1},
      {"1.0.10", "1.0.9", 1},
      {"2.0.0.0", "1.9.9.9", 1},
      {"1.0.2", "0.0.0.0", -1},  // part counts differ
      {"1.0.6", "0.0.0.0", -1},
      {"0.0.0.0", "1.0.2", -1},
      {"1.01", "1.1", 0},  // leading zeros are the same number
      {"1.0010", "1.9", 1},
      {"1.00", "1.0", 0},
      // Parts longer than any integer type still compare by value.
      {"1.99999999999999999999", "1.99999999999999999998", 1},
      {"1.2", "1.99999999999999999999", -1},
      // Anything but digits and single dots is treated as an absent version.
      {"", "1.0", -1},
      {"1.0", "", -1},
      {"", "", -1},
      {"1.x", "1.0", -1},
      {"1.0", "1.x", -1},
      {"1..0", "1.0.0", -1},
      {"1.0.", "1.0.0", -1},
      {".1", "0.1", -1},
      {"1.-1", "1.0", -1},
      {"1.+1", "1.0", -1},
      {" 1.1", "1.0", -1},
      {"1.1\r", "1.0", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ContentVersion::CompareVersion(c.newVersion, c.oldVersion), c.expected)
        << c.newVersion << " vs " << c.oldVersion;
  }
}

TEST(ContentVersionTest, AnUpdateIsDueOnlyWhenTheServerIsNewerThanInstalledAndPackaged) {
  struct Case {
    const char* name;
    const char* server;
    const char* installed;  // "0.0.0.0" is what a missing installed file reads as
    const char* packaged;
    bool due;
  };
  const Case cases[] = {
      {"server equals installed", "1.0.0.5", "1.0.0.5", "1.0.0.5", false},
      {"newer than packaged, nothing installed", "1.0.0.6", "0.0.0.0", "1.0.0.5", true},
      {"packaged content is current", "1.0.0.6", "0.0.0.0", "1.0.0.6", false},
      {"other part count than the default", "1.0.6", "0.0.0.0", "1.0.5", false},
      {"installed newer than packaged", "1.0.0.7", "1.0.0.6", "1.0.0.5", true},
      {"installed already current", "1.0.0.7", "1.0.0.7", "1.0.0.5", false},
      {"server older than installed", "1.0.0.6", "1.0.0.7", "1.0.0.5", false},
      {"no server version", "", "0.0.0.0", "1.0.0.5", false},
      {"garbage server version", "1.0.0.x", "0.0.0.0", "1.0.0.5", false},
      {"numeric, not text order", "1.0.0.10", "1.0.0.9", "1.0.0.9", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ContentVersion::UpdateDue(c.server, c.installed, c.packaged), c.due) << c.name;
  }
}

TEST(ContentVersionTest, BumpRaisesTheLastPartByOne) {
  struct Case {
    const char* version;
    std::optional<std::string> bumped;
  };
  const Case cases[] = {
      {"1.0.0.5", "1.0.0.6"},    {"1.0.0.9", "1.0.0.10"},
      {"1.0.0.99", "1.0.0.100"}, {"9", "10"},
      {"1.2.3.09", "1.2.3.10"},  {"1.0.0.x", std::nullopt},
      {"", std::nullopt},        {"1.0.", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ContentVersion::Bump(c.version), c.bumped) << c.version;
    // Rows without a result have nothing to compare, and reading an empty optional is undefined.
    if (c.bumped) {
      EXPECT_EQ(ContentVersion::CompareVersion(*c.bumped, c.version), 1) << c.version;
    }
  }
}

}  // namespace
}  // namespace vesk
