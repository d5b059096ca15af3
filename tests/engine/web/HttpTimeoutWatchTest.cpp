/*
 * Checks on a manual clock which of three time limits a transfer has overrun, and with what text.
 * A case builds a fresh watch, may report a connection and some activity, moves the clock on and
 * then asks what is overdue; an empty text means nothing is.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/web/HttpTimeoutWatch.h"
#include "support/ManualClockScope.h"

namespace {

using namespace std::chrono_literals;
using engine::HttpTimeouts;
using engine::HttpTimeoutWatch;

TEST(HttpTimeoutWatchTest, EachLimitCountsFromItsOwnStart) {
  const HttpTimeouts limits{1000ms, 3000ms, 2000ms};
  struct Case {
    std::string name;
    bool connected;
    bool headEnded;
    double activityAt;  // seconds after the start; < 0: none
    double now;
    std::string overdue;
  };
  // The limits are tried right at their end and 1 ms later. With the last data at 9.0 s and 2000
  // ms allowed, 11.0 s still passes and 11.001 s does not.
  std::vector<Case> cases = {
      {"connecting in time", false, false, -1, 1.0, ""},
      {"no connection", false, false, -1, 1.001,
       "The operation has timed out: no connection within 1000 ms"},
      {"head in time", true, false, 2.9, 3.0, ""},
      // Bytes of the head do not extend the wait for its end.
      {"no head", true, false, 2.9, 3.001,
       "The operation has timed out: no response within 3000 ms"},
      {"body flowing", true, true, 9.0, 11.0, ""},
      {"body stalled", true, true, 9.0, 11.001, "The operation has timed out: no data for 2000 ms"},
      {"stalled without any byte", true, true, -1, 2.001,
       "The operation has timed out: no data for 2000 ms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Comes before the watch, so that the watch starts on the manual clock.
    vesktest::ManualClockScope clock;
    HttpTimeoutWatch watch(limits);
    if (c.connected) {
      watch.Connected();
    }
    double at = 0;
    if (c.activityAt >= 0) {
      clock.Advance(c.activityAt);
      at = c.activityAt;
      watch.Activity();
    }
    clock.Advance(c.now - at);
    EXPECT_EQ(watch.Overdue(c.headEnded), c.overdue);
  }
}

TEST(HttpTimeoutWatchTest, ZeroLimitsNeverRunOut) {
  vesktest::ManualClockScope clock;
  HttpTimeoutWatch watch(HttpTimeouts{0ms, 0ms, 0ms});
  // A zero limit is switched off, so even a million seconds overrun nothing.
  clock.Advance(1e6);
  EXPECT_EQ(watch.Overdue(false), "");
  EXPECT_EQ(watch.Overdue(true), "");
}

}  // namespace
