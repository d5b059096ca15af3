/*
 * Checks two static helpers of DownloadPrompt with tables of cases: whether a download may begin
 * without a question, and how its size is written for the player.
 */
#include <gtest/gtest.h>

#include <string>

#include "vesk/startup/flow/DownloadPrompt.h"

namespace vesk {
namespace {

using engine::NetworkReachability;
// 1024 * 1024 bytes, the binary megabyte that both limit and text are measured in.
constexpr std::int64_t kMB = 1048576;

TEST(DownloadPromptTest, AsksOnlyAbove200MegabytesOverMobileData) {
  struct Case {
    std::int64_t bytes;
    NetworkReachability reachability;
    bool starts;
  };
  // The limit itself still starts: 200 * kMB passes and one byte more asks. Without a network the
  // size rule is the same as over mobile data, while a local network lifts it.
  const Case cases[] = {
      {150 * kMB, NetworkReachability::ReachableViaCarrierDataNetwork, true},
      {200 * kMB, NetworkReachability::ReachableViaCarrierDataNetwork, true},
      {200 * kMB + 1, NetworkReachability::ReachableViaCarrierDataNetwork, false},
      {250 * kMB, NetworkReachability::ReachableViaCarrierDataNetwork, false},
      {250 * kMB, NetworkReachability::NotReachable, false},
      {250 * kMB, NetworkReachability::ReachableViaLocalAreaNetwork, true},
      {1, NetworkReachability::NotReachable, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DownloadPrompt::StartsWithoutAsking(c.bytes, c.reachability), c.starts) << c.bytes;
  }
}

TEST(DownloadPromptTest, TheSizeTextDropsThePartialMegabyte) {
  struct Case {
    std::int64_t bytes;
    const char* text;
  };
  // Whole megabytes are cut, not rounded: 201.5 MB reads "201.0M". Thousands get a comma, so
  // 4294967296 / 1048576 = 4096 reads "4,096.0M".
  const Case cases[] = {
      {250 * kMB, "250.0M"},           {250 * kMB + kMB - 1, "250.0M"}, {kMB - 1, "0.0M"},
      {201 * kMB + kMB / 2, "201.0M"}, {1500 * kMB, "1,500.0M"},        {4294967296LL, "4,096.0M"},
  };
  for (const Case& c : cases) EXPECT_EQ(DownloadPrompt::SizeText(c.bytes), c.text) << c.bytes;
}

}  // namespace
}  // namespace vesk
