/*
 * Checks the sums and limits of TransferProgress on a manual clock, so that a half-second step or
 * a stall limit can be met to the millisecond without real waiting.
 */
#include <gtest/gtest.h>

#include "support/ManualClockScope.h"
#include "vesk/net/http/TransferProgress.h"

namespace {

using vesk::TransferProgress;

TEST(TransferProgressTest, ReportsAtMostEveryHalfSecondWithTwiceTheBytesAsSpeed) {
  vesktest::ManualClockScope clock;
  TransferProgress progress(0);
  EXPECT_FALSE(progress.Add(100));
  clock.Advance(0.499);
  EXPECT_FALSE(progress.Add(200));
  clock.Advance(0.001);
  // The clock now stands at 0.499 + 0.001 = 0.5 s, so the 100 + 200 + 300 bytes gathered so far go
  // out as 600, with a speed of 600 * 2 = 1200.
  auto step = progress.Add(300);
  ASSERT_TRUE(step);
  EXPECT_EQ(step->increment, 600.0f);
  EXPECT_EQ(step->speed, 1200.0f);
  EXPECT_EQ(progress.LastSpeed(), 1200.0f);
  clock.Advance(0.4);
  EXPECT_FALSE(progress.Add(50));
  // Only the 50 bytes since the last report remain; the speed is repeated from that report, not
  // worked out from them.
  auto last = progress.Final();
  EXPECT_EQ(last.increment, 50.0f);
  EXPECT_EQ(last.speed, 1200.0f);
}

TEST(TransferProgressTest, AClosingReportWithoutAnEarlierOneTakesTheBytesTimesAHundred) {
  vesktest::ManualClockScope clock;
  TransferProgress progress(0);
  progress.Add(3000);
  auto last = progress.Final();
  EXPECT_EQ(last.increment, 3000.0f);
  EXPECT_EQ(last.speed, 300000.0f);
}

TEST(TransferProgressTest, StallsOnlyWhenTheLimitPassesWithoutAReport) {
  vesktest::ManualClockScope clock;
  TransferProgress progress(2);
  clock.Advance(1.5);
  EXPECT_FALSE(progress.Stalled());
  clock.Advance(0.501);
  EXPECT_TRUE(progress.Stalled());
  ASSERT_TRUE(progress.Add(10));  // a report counts afresh
  EXPECT_FALSE(progress.Stalled());
  clock.Advance(0.3);
  EXPECT_FALSE(progress.Add(10));  // bytes without a report are no progress
  // 0.3 + 1.701 = 2.001 s since the report, just past the limit of 2.
  clock.Advance(1.701);
  EXPECT_TRUE(progress.Stalled());
  progress.Restart();
  EXPECT_FALSE(progress.Stalled());

  TransferProgress unlimited(0);
  clock.Advance(1e6);
  EXPECT_FALSE(unlimited.Stalled());
}

}  // namespace
