/*
 * Boots the start-up flow against a test server, gathers the telemetry requests it sent and
 * compares the point value in each with a fixed set.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "StartupFlowSandbox.h"
#include "support/TelemetryQuery.h"

namespace vesktest {
namespace {

class StartupTelemetryTest : public StartupFlowSandbox {};

TEST_F(StartupTelemetryTest, StartUpPointsReachTheTelemetryEndpoint) {
  TelemetryQuery::Configure(server_->Url(""));
  server_->Serve("/info_collect/tp", "0");
  PackReleases();
  ServeSiteWith("assetVersion", kOldVersion);
  Boot();
  ASSERT_TRUE(EntersTheGame());
  std::vector<std::string> points;
  ASSERT_TRUE(StepUntil([&] {
    // The predicate runs again on every step and walks the request list from its start, so without
    // this reset a point seen on one step would be added again on the next.
    points.clear();
    for (const auto& request : server_->Requests()) {
      if (request.path == "/info_collect/tp")
        points.push_back(TelemetryQuery(request.target).Value("point"));
    }
    return points.size() >= 3;
  }));
  // Each point is its own request, so they may arrive in any order.
  std::sort(points.begin(), points.end());
  EXPECT_EQ(points, (std::vector<std::string>{"100", "110", "170"}));
}

}  // namespace
}  // namespace vesktest
