/*
 * Sends usage reports from the Lua manager to a local HTTP server and checks what was requested,
 * what was logged and what was stored. A report is a task that advances with frames, so the tests
 * send, step frames until the tasks end, and only then look at the server and the stored record.
 * Numbered points are recorded once the server answers exactly "0" and are then not sent again,
 * while download reports leave no record.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/SystemInfo.h"
#include "engine/storage/StoredSettings.h"
#include "support/TelemetryQuery.h"
#include "support/TestHttpServer.h"
#include "vesk/scripting/ScriptingTestSupport.h"

namespace vesk {
namespace {

using namespace std::chrono_literals;
using vesktest::ServedFile;
using vesktest::TelemetryQuery;

class TelemetryTaskTest : public vesktest::ScriptingTest {
 protected:
  // The fixed device identifier lets tests compare the stored record as exact JSON. The answer set
  // here is the accepting one; a test that wants another replaces it before sending.
  TelemetryTaskTest() {
    TelemetryQuery::Configure(server.Url(""));
    engine::SystemInfo::SetDeviceUniqueIdentifier("device-7");
    Answer(ServedFile("0"));
  }
  ~TelemetryTaskTest() override { engine::SystemInfo::Reset(); }

  void Answer(ServedFile answer) { server.Serve("/info_collect/tp", std::move(answer)); }

  // Steps frames until every task has ended; false after a generous limit.
  bool Finish(const std::vector<engine::FrameTask>& tasks) {
    // The limit is real time, not frame time, because the server answers in real time however many
    // frames are stepped.
    const auto limit = std::chrono::steady_clock::now() + 20s;
    auto running = [&] {
      for (const engine::FrameTask& task : tasks) {
        if (!task.IsDone()) return true;
      }
      return false;
    };
    while (running()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      Frames(1);
      // The pause gives the request time to progress; without it the loop would spin through
      // frames while waiting.
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  // A point passes only its number; a download report passes point 0 with a file address and
  // sizes. Player() comes first so that the hand-stepped player exists before the manager is
  // looked up. Init() is not called, so reports work without started scripts.
  engine::FrameTask Send(int point, const std::string& fileUrl = "", std::int64_t size = 0,
                         std::int64_t done = 0) {
    Player();
    return VeskLuaManager::Instance()->getHttpRequest(point, fileUrl, size, done);
  }

  std::vector<TelemetryQuery> Reports() const {
    std::vector<TelemetryQuery> reports;
    for (const auto& request : server.Requests()) reports.emplace_back(request.target);
    return reports;
  }

  // Gives a null value when nothing is stored, which the tests check with is_null(). Parsing the
  // empty string instead would throw.
  static nlohmann::json Record() {
    const std::string stored = engine::StoredSettings::GetString("server_point_data");
    return stored.empty() ? nlohmann::json() : nlohmann::json::parse(stored);
  }

  // Counts only failed requests, so that other errors on the console do not disturb the expected
  // numbers.
  std::vector<std::string> HttpErrors() const {
    std::vector<std::string> errors;
    for (const std::string& line : Errors()) {
      if (line.starts_with("http请求错误: ")) errors.push_back(line);
    }
    return errors;
  }

  // As a member it is built before the fixture's constructor body runs, which needs its address.
  vesktest::TestHttpServer server{false};
};

TEST_F(TelemetryTaskTest, PointAcceptedWithZeroIsRecordedAndNeverSentAgain) {
  ASSERT_TRUE(Finish({Send(100)}));
  ASSERT_EQ(Reports().size(), 1u);
  const TelemetryQuery report = Reports().front();
  EXPECT_EQ(report.Path(), "/info_collect/tp");
  EXPECT_EQ(report.Value("point"), "100");
  EXPECT_EQ(report.Value("uuid"), "device-7");
  EXPECT_EQ(report.Value("v"), "2");
  EXPECT_TRUE(report.SignatureHolds()) << server.Requests().front().target;
  // The record holds the device identifier and one entry per accepted point, with the point's
  // number as key and 1 as value.
  EXPECT_EQ(Record(), nlohmann::json::parse(R"({"uuid":"device-7","100":1})"));

  // The second task must still end by itself although it makes no request.
  ASSERT_TRUE(Finish({Send(100)}));
  EXPECT_EQ(Reports().size(), 1u) << "a recorded point sends nothing";
  EXPECT_TRUE(HttpErrors().empty());
}

TEST_F(TelemetryTaskTest, AnythingButZeroLeavesThePointToBeSentAgain) {
  struct Case {
    std::string name;
    ServedFile answer;
    // Whether this answer also produces an error line. An unexpected body with a good status
    // leaves the point unrecorded but logs no request error.
    bool logged;
  };
  const std::vector<Case> cases = {
      {"other body", ServedFile("1"), false},
      {"zero with a line end", ServedFile("0\n"), false},
      {"empty body", ServedFile(""), false},
      {"server error", ServedFile("0").WithStatus(500), true},
  };
  // Requests and error lines pile up over the whole test, so both counters are running totals:
  // after the four cases sent is 4 and logged is 1, and the final accepted send makes the fifth
  // request.
  std::size_t sent = 0;
  std::size_t logged = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answer(c.answer);
    ASSERT_TRUE(Finish({Send(110)}));
    EXPECT_EQ(Reports().size(), ++sent);
    EXPECT_TRUE(Record().is_null()) << "nothing recorded";
    if (c.logged) ++logged;
    EXPECT_EQ(HttpErrors().size(), logged);
  }
  Answer(ServedFile("0"));
  ASSERT_TRUE(Finish({Send(110)}));
  EXPECT_EQ(Reports().size(), ++sent) << "sent again at the next occasion";
  EXPECT_EQ(Record(), nlohmann::json::parse(R"({"uuid":"device-7","110":1})"));
}

TEST_F(TelemetryTaskTest, UnreachableEndpointIsOnlyLogged) {
  TelemetryQuery::Configure("http://127.0.0.1:1");
  ASSERT_TRUE(Finish({Send(110), Send(0, "http://cdn.test/a.zip", 10, 0)}));
  // Each of the two kinds of report logs one error, and both tasks still end normally.
  EXPECT_EQ(HttpErrors().size(), 2u);
  EXPECT_TRUE(Record().is_null());
}

TEST_F(TelemetryTaskTest, PointsAnsweredTogetherAreAllRecorded) {
  // The three tasks run at the same time and share one stored record. A task that wrote back a
  // copy read before the others finished would lose their points.
  ASSERT_TRUE(Finish({Send(100), Send(110), Send(130)}));
  EXPECT_EQ(Reports().size(), 3u);
  EXPECT_EQ(Record(), nlohmann::json::parse(R"({"uuid":"device-7","100":1,"110":1,"130":1})"));
}

TEST_F(TelemetryTaskTest, DownloadReportsCarryTheFileAndAreNeverRecorded) {
  // The size is above 4294967295, the largest unsigned 32-bit value, so a narrower type anywhere
  // on the way would change the number in the query.
  ASSERT_TRUE(Finish({Send(0, "http://cdn.test/Android/data.zip", 5000000000LL, 123)}));
  ASSERT_EQ(Reports().size(), 1u);
  const TelemetryQuery report = Reports().front();
  EXPECT_EQ(report.Value("v"), "3");
  EXPECT_EQ(report.Value("file"), "http://cdn.test/Android/data.zip");
  EXPECT_EQ(report.Value("file_size"), "5000000000");
  EXPECT_EQ(report.Value("download_size"), "123");
  EXPECT_TRUE(report.SignatureHolds());
  EXPECT_TRUE(Record().is_null());

  // A refused download report is logged like a refused point. The same file is sent a second time
  // here and still goes out, since no record holds it back.
  Answer(ServedFile("x").WithStatus(404));
  ASSERT_TRUE(Finish({Send(0, "http://cdn.test/Android/data.zip", 5000000000LL, 5000000000LL)}));
  EXPECT_EQ(HttpErrors().size(), 1u);
}

TEST_F(TelemetryTaskTest, WithoutAnEndpointNothingIsSent) {
  engine::BuildSettings::Set(TelemetryReport::kEndpointSetting, "");
  // Both tasks have to finish even though there is nothing to wait for.
  ASSERT_TRUE(Finish({Send(100), Send(0, "http://cdn.test/a.zip", 1, 0)}));
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_TRUE(Record().is_null());
}

TEST_F(TelemetryTaskTest, TheSigningConstantNeverReachesTheConsole) {
  // Failures are provoked on purpose, first by a 500 answer and then by an unreachable address,
  // because those are the cases that write error lines.
  Answer(ServedFile("0").WithStatus(500));
  ASSERT_TRUE(Finish({Send(100), Send(0, "http://cdn.test/a.zip", 1, 0)}));
  TelemetryQuery::Configure("http://127.0.0.1:1");
  ASSERT_TRUE(Finish({Send(100)}));
  // With no console lines the loop below would pass without checking anything.
  ASSERT_FALSE(Console().Texts().empty());
  for (const std::string& line : Console().Texts()) {
    EXPECT_EQ(line.find(TelemetryQuery::kSignKey), std::string::npos) << line;
  }
  for (const auto& request : server.Requests()) {
    EXPECT_EQ(request.target.find(TelemetryQuery::kSignKey), std::string::npos);
  }
}

TEST_F(TelemetryTaskTest, ScriptsSendReports) {
  Script("main.lua", "vesk.VeskLuaManager.Instance:getHttpRequest(170, nil, 0, 0)\n");
  // main.lua sends the report during the start and hands no task back to the test, so the loop
  // below steps frames until the record appears. It also stops after 20 seconds, and the final
  // comparison then fails on the null record.
  StartLua();
  const auto limit = std::chrono::steady_clock::now() + 20s;
  while (Record().is_null() && std::chrono::steady_clock::now() < limit) {
    Frames(1);
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(Record(), nlohmann::json::parse(R"({"uuid":"device-7","170":1})"));
}

}  // namespace
}  // namespace vesk
