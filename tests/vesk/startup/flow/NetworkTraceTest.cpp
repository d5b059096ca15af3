/*
 * Runs NetworkTrace against a local HTTP server, the loopback interface and, in a child process, a
 * route played by the test. The fixture sends telemetry to that server before a trace starts;
 * tests begin one through MakeTracertReport or TracertDomain, step frames, then compare the record
 * text with the reports received. The manual clock drives hop times and time-outs, while real time
 * only bounds the waiting. A trace that gets to probing reports once at its start and once at its
 * end, where the done callback also runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/BuildSettings.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "support/ChildProcess.h"
#include "support/IoTestSandbox.h"
#include "support/ManualClockScope.h"
#include "support/TelemetryQuery.h"
#include "support/TestHttpServer.h"
#include "support/TunRouter.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/TelemetryReport.h"
#include "vesk/startup/GameConfig.h"
#include "vesk/startup/flow/NetworkTrace.h"

namespace vesk {
namespace {

using namespace std::chrono_literals;
using vesktest::TelemetryQuery;

// Stands in for the loading screen's controller: it runs the trace's tasks.
class TraceOwner : public engine::Behaviour {};

class NetworkTraceTest : public vesktest::IoTestSandbox {
 protected:
  // The members are already built when this body runs, so the server has its address. The settings
  // must be in place before a trace starts, because its first report goes out at the start.
  NetworkTraceTest() {
    TelemetryQuery::Configure(server.Url(""));
    server.Serve("/info_collect/tp", "0");
    GameConfig::localConfig().setTracertDomain("127.0.0.1");
  }

  NetworkTrace& Trace() { return trace_; }

  // Steps frames until `done` holds; false after a generous real limit.
  bool FramesUntil(const std::function<bool()>& done) {
    // The limit is in real time because replies come through real sockets, whatever the manual
    // clock shows.
    const auto limit = std::chrono::steady_clock::now() + 20s;
    // The condition is tested before the first step, so one that already holds returns true
    // without running a frame.
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      player_.Step(1.0 / 30);
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  // The trace texts the endpoint received, in order, each checked.
  std::vector<std::string> ReceivedTraces() const {
    // The checks are non-fatal, so one bad request does not hide the others; a fatal ASSERT would
    // not compile in a function that returns a value.
    std::vector<std::string> traces;
    for (const auto& request : server.Requests()) {
      const TelemetryQuery query(request.target);
      EXPECT_EQ(query.Path(), "/info_collect/tp");
      EXPECT_EQ(query.Value("v"), "4");
      EXPECT_TRUE(query.SignatureHolds()) << request.target;
      // The trace text travels as Base64 in the query, so it is decoded before tests compare it
      // with the plain record.
      traces.push_back(GameUtil::Base64Decode(query.Value("tracert")));
    }
    return traces;
  }

  // Members are built top down and destroyed bottom up: the clock, the server and the counter
  // outlive the trace that uses them, and owner_ must be set before trace_ binds to it.
  vesktest::ManualClockScope clock;
  vesktest::TestHttpServer server{false};
  int doneCalls = 0;

 private:
  engine::Player player_{engine::PlayerClock::Manual};
  TraceOwner* owner_ = engine::SceneObject::Create("loading")->AddComponent<TraceOwner>();
  NetworkTrace trace_{*owner_, [this] { ++doneCalls; }};
};

TEST_F(NetworkTraceTest, TraceToLoopbackEndsAtTheFirstHopAndIsReportedTwice) {
  // Attempts count from zero, so 2 is the third one.
  ASSERT_TRUE(Trace().MakeTracertReport(2, "127.0.0.1", "http://cdn.test"));
  ASSERT_TRUE(FramesUntil([&] { return doneCalls > 0 && server.Requests().size() == 2; }));
  const std::string start = "URL: http://cdn.test \nTracing route to 127.0.0.1 : \n";
  const std::string& record = Trace().tracertRecord();
  const std::string end = " ms\t127.0.0.1 \ntracert complete.";
  ASSERT_TRUE(record.starts_with(start + "1:\t") && record.ends_with(end)) << record;
  // The hop line starts with "1:\t", three characters, so what lies between them and the fixed
  // ending is the echo time. With a time of 0 the record is one character longer than the fixed
  // parts, and echo becomes "0".
  const std::string echo =
      record.substr(start.size() + 3, record.size() - start.size() - 3 - end.size());
  EXPECT_FALSE(echo.empty()) << record;
  EXPECT_EQ(echo.find_first_not_of("0123456789"), std::string::npos) << record;
  // Two requests on their own connections: either may arrive first.
  std::vector<std::string> received = ReceivedTraces();
  // The first report is a prefix of the final record, so sorting puts it first whichever
  // connection won.
  std::sort(received.begin(), received.end());
  EXPECT_EQ(received, (std::vector<std::string>{start, Trace().tracertRecord()}));
  EXPECT_EQ(doneCalls, 1);
}

TEST_F(NetworkTraceTest, NamesAreLookedUpAndTheirFirstIpv4AddressTraced) {
  // A name is shown with its address in brackets, while a literal address, as in the test above,
  // stands alone.
  ASSERT_TRUE(Trace().MakeTracertReport(2, "localhost", "http://cdn.test"));
  ASSERT_TRUE(FramesUntil([&] { return doneCalls > 0; }));
  EXPECT_TRUE(Trace().tracertRecord().starts_with(
      "URL: http://cdn.test \nTracing route to localhost[127.0.0.1] : \n1:\t"))
      << Trace().tracertRecord();
  EXPECT_TRUE(Trace().tracertRecord().ends_with("\t127.0.0.1 \ntracert complete."));
}

TEST_F(NetworkTraceTest, FailedLookupIsReportedWithItsTextAndProbesNothing) {
  // The empty label between the dots makes the name invalid. The failure is known before the call
  // returns, so no frame is needed to see that nothing probes.
  Trace().TracertDomain("bad..name", "http://cdn.test");
  EXPECT_FALSE(Trace().IsProbing());
  ASSERT_TRUE(FramesUntil([&] { return server.Requests().size() == 1; }));
  EXPECT_TRUE(Trace().tracertRecord().starts_with(
      "URL: http://cdn.test \nCannot resolve host name bad..name: "))
      << Trace().tracertRecord();
  // A failed lookup sends one report, already holding the whole record, and leaves the done
  // callback uncalled.
  EXPECT_EQ(ReceivedTraces(), (std::vector<std::string>{Trace().tracertRecord()}));
  EXPECT_EQ(doneCalls, 0);
}

TEST_F(NetworkTraceTest, RunsOnlyAfterTheThirdFailedAttemptWithATraceDomain) {
  struct Case {
    int loadTry;
    std::string traceDomain;
  };
  // Attempts 0 and 1 come too early and 3 too late; the last row has the right attempt but no
  // configured domain. The host argument is given each time, so it cannot stand in for the
  // setting.
  const std::vector<Case> cases = {{0, "127.0.0.1"}, {1, "127.0.0.1"}, {3, "127.0.0.1"}, {2, ""}};
  for (const Case& c : cases) {
    GameConfig::localConfig().setTracertDomain(c.traceDomain);
    EXPECT_FALSE(Trace().MakeTracertReport(c.loadTry, "127.0.0.1", "http://cdn.test")) << c.loadTry;
  }
  EXPECT_EQ(Trace().tracertRecord(), "");
  EXPECT_FALSE(Trace().IsProbing());
}

// Echoes to the loopback broadcast address are never answered: each hop
// waits out its time-out on the engine clock, up to the last hop.
TEST_F(NetworkTraceTest, UnansweredHopsTimeOutOnTheClockUpToTheLastHop) {
  Trace().TracertDomain("127.255.255.255", "http://cdn.test");
  std::string expected = "URL: http://cdn.test \nTracing route to 127.255.255.255 : \n";
  for (int hop = 1; hop <= NetworkTrace::TRACERT_HOPS; ++hop) {
    ASSERT_TRUE(Trace().IsProbing()) << hop;
    clock.Advance(2.9);
    ASSERT_TRUE(FramesUntil([] { return true; }));
    EXPECT_EQ(Trace().tracertRecord(), expected) << "hop " << hop << " before its time-out";
    // With this step the hop has waited 2.9 + 0.2 = 3.1 s, past its time-out, so the next frames
    // write its line and start the following probe.
    clock.Advance(0.2);
    ASSERT_TRUE(FramesUntil([&] { return Trace().tracertRecord() != expected; }));
    expected += std::to_string(hop) + ":\t* ms\t* \n";
  }
  // A last hop without an answer closes the record with this text in place of "tracert complete.".
  expected += "max tracert node.";
  EXPECT_EQ(Trace().tracertRecord(), expected);
  EXPECT_FALSE(Trace().IsProbing());
  EXPECT_EQ(doneCalls, 1);
  ASSERT_TRUE(FramesUntil([&] { return server.Requests().size() == 2; }));
  EXPECT_EQ(ReceivedTraces().back(), expected) << "the first report went 30 hops earlier";
}

// The route is played by the test in a network namespace of the child's own:
// two routers, then the target; the endpoint is out of reach there, so no
// report is sent.
TEST_F(NetworkTraceTest, RoutersAreListedHopByHopUntilTheTarget) {
  // The returned number tells the parent which step failed: 2 for opening the route, 3 for an
  // answer, 4 for a hop line that never came, 5 for a wrong record.
  const int code = vesktest::RunInChild([&] {
    vesktest::TunRouter route;
    if (!route.Open()) return 2;
    engine::BuildSettings::Set(TelemetryReport::kEndpointSetting, "");
    Trace().TracertDomain("198.51.100.7", "http://cdn.test");
    // The empty entry makes the target itself answer, which ends the trace at hop 3.
    const std::vector<std::string> answers = {"198.51.100.2", "198.51.100.3", ""};
    for (std::size_t hop = 0; hop < answers.size(); ++hop) {
      if (!route.Answer(answers[hop])) return 3;
      // The clock moves before the frames that take in the second answer, so that hop shows 250
      // ms; the others show 0 ms because the clock stands still.
      if (hop == 1) clock.Advance(0.25);
      const auto lines =
          std::count(Trace().tracertRecord().begin(), Trace().tracertRecord().end(), '\n');
      if (!FramesUntil([&] {
            return std::count(Trace().tracertRecord().begin(), Trace().tracertRecord().end(),
                              '\n') > lines ||
                   doneCalls > 0;
          })) {
        return 4;
      }
    }
    const std::string expected =
        "URL: http://cdn.test \nTracing route to 198.51.100.7 : \n1:\t0 ms\t198.51.100.2 \n"
        "2:\t250 ms\t198.51.100.3 \n3:\t0 ms\t198.51.100.7 \ntracert complete.";
    if (Trace().tracertRecord() != expected || doneCalls != 1) {
      std::fprintf(stderr, "trace: %s\n", Trace().tracertRecord().c_str());
      return 5;
    }
    return 0;
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace vesk
