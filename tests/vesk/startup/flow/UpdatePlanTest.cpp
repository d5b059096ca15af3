/*
 * Checks which files an update has to download, given the packaged, installed and server lists.
 * Small lists are built by hand, turned into maps and passed to the plan, whose file names, order
 * and byte total are then compared. No files or network are involved, so each case depends on its
 * three lists alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vesk/startup/flow/UpdatePlan.h"

namespace vesk {
namespace {

AssetConfigMap Map(const std::vector<AssetConfig>& entries) {
  AssetConfigMap map;
  for (const AssetConfig& entry : entries) map.Set(entry);
  return map;
}

std::vector<std::string> Names(const UpdatePlan& plan) {
  std::vector<std::string> names;
  for (const AssetConfig& entry : plan.needDownLoadList) names.push_back(entry.AssetName);
  return names;
}

TEST(UpdatePlanTest, TheInstalledListDecidesBeforeThePackagedOne) {
  struct Case {
    const char* name;
    std::vector<AssetConfig> streaming;
    std::vector<AssetConfig> local;
    std::vector<std::string> needed;
  };
  // The single server list for all cases: "a" is wanted with MD5 "A2" and "b" with "B1", and each
  // case varies only what the device already has.
  const std::vector<AssetConfig> server = {{"a", 10, "A2"}, {"b", 20, "B1"}};
  const Case cases[] = {
      {"nothing installed or packaged", {}, {}, {"a", "b"}},
      {"packaged current", {{"a", 10, "A2"}, {"b", 20, "B1"}}, {}, {}},
      {"packaged old", {{"a", 10, "A1"}, {"b", 20, "B1"}}, {}, {"a"}},
      {"installed current over old packaged", {{"a", 10, "A1"}}, {{"a", 10, "A2"}}, {"b"}},
      {"installed old over current packaged",
       {{"a", 10, "A2"}, {"b", 20, "B1"}},
       {{"a", 10, "A1"}},
       {"a"}},
      {"only the MD5 counts, not the size", {{"a", 99, "A2"}, {"b", 1, "B1"}}, {}, {}},
      {"MD5 compared as exact text", {{"a", 10, "a2"}, {"b", 20, "B1\r"}}, {}, {"a", "b"}},
      {"entries only local or packaged are left alone",
       {{"x", 5, "X"}},
       {{"y", 5, "Y"}, {"a", 10, "A2"}, {"b", 20, "B1"}},
       {}},
  };
  for (const Case& c : cases) {
    // An installed entry hides the packaged one of the same name. With "a" installed as "A1" but
    // packaged as "A2", "a" is still needed, while "b", found only in the package with the
    // matching "B1", is not.
    const UpdatePlan plan = UpdatePlan::CheckResPatch(Map(c.streaming), Map(c.local), Map(server));
    EXPECT_EQ(Names(plan), c.needed) << c.name;
    // Summed from the plan's own entries, so the total must match what is listed for download, and
    // be 0 for an empty plan.
    std::int64_t total = 0;
    for (const AssetConfig& entry : plan.needDownLoadList) total += entry.AssetSize;
    EXPECT_EQ(plan.totalBytes, total) << c.name;
  }
}

// The names are deliberately out of alphabetical order, so a plan that sorted its entries would
// fail.
TEST(UpdatePlanTest, FollowsTheServerListsOrderAndCopiesItsEntries) {
  const AssetConfigMap server = Map({{"z.zpk", 3, "Z"}, {"a.zpk", 1, "A"}, {"m.zpk", 2, "M"}});
  const UpdatePlan plan = UpdatePlan::CheckResPatch({}, {}, server);
  EXPECT_EQ(plan.needDownLoadList,
            (std::vector<AssetConfig>{{"z.zpk", 3, "Z"}, {"a.zpk", 1, "A"}, {"m.zpk", 2, "M"}}));
  EXPECT_EQ(plan.totalBytes, 6);
}

TEST(UpdatePlanTest, TheTotalDoesNotOverflowPastTwoGigabytes) {
  // The sizes add up to 2 * 2147483647 + 2 = 4294967296, which is 2^32: a 32-bit sum, even an
  // unsigned one, could not hold it.
  const AssetConfigMap server =
      Map({{"a", 2147483647, "A"}, {"b", 2147483647, "B"}, {"c", 2, "C"}});
  EXPECT_EQ(UpdatePlan::CheckResPatch({}, {}, server).totalBytes, 4294967296LL);
}

}  // namespace
}  // namespace vesk
