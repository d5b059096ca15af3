/*
 * Checks the process-wide count of network work in flight and the wait for it to fall to zero. The
 * first tests drive the count by hand through work objects; the others let a polled request and a
 * blocking client raise it while the test server holds their answers back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/web/HttpClient.h"
#include "engine/web/NetworkActivity.h"
#include "engine/web/WebRequest.h"
#include "support/TestHttpServer.h"

namespace {

using namespace std::chrono_literals;
using engine::NetworkActivity;
using vesktest::ServedFile;
using vesktest::ServeMode;
using vesktest::TestHttpServer;

TEST(NetworkActivityTest, WorkIsInFlightUntilEndedOnce) {
  // The count is shared by the whole process, so this test compares with the value it found.
  const int before = NetworkActivity::InFlight();
  std::optional<NetworkActivity::Work> first;
  first.emplace();
  {
    NetworkActivity::Work second;
    EXPECT_EQ(NetworkActivity::InFlight(), before + 2);
  }
  EXPECT_EQ(NetworkActivity::InFlight(), before + 1);
  first->End();
  // Neither a second End nor the destructor after it may lower the count again.
  first->End();
  EXPECT_EQ(NetworkActivity::InFlight(), before);
  first.reset();
  EXPECT_EQ(NetworkActivity::InFlight(), before);
  EXPECT_TRUE(NetworkActivity::WaitForIdle(0ms));
}

TEST(NetworkActivityTest, TheWaitEndsWhenTheLastWorkEnds) {
  auto work = std::make_unique<NetworkActivity::Work>();
  EXPECT_FALSE(NetworkActivity::WaitForIdle(0ms));
  // The thread may end the work before or during the wait, and the wait must succeed both ways.
  std::thread ender([&work] { work->End(); });
  EXPECT_TRUE(NetworkActivity::WaitForIdle(20s));
  ender.join();
}

TEST(NetworkActivityTest, AWebRequestIsInFlightUntilItsTransferEnds) {
  TestHttpServer server{false};
  server.Serve("/slow", ServedFile("late").WithMode(ServeMode::StallHead));
  auto request = engine::WebRequest::Get(server.Url("/slow"));
  request->Send();
  // Once the server holds the request, the transfer is surely running, so the count below cannot
  // race with its start.
  ASSERT_TRUE(server.WaitForStalls(1));
  EXPECT_EQ(NetworkActivity::InFlight(), 1);
  EXPECT_FALSE(NetworkActivity::WaitForIdle(0ms));
  server.Release();
  EXPECT_TRUE(NetworkActivity::WaitForIdle(20s));
  // Done on the network side, not yet taken over: no longer in flight.
  EXPECT_TRUE(request->Poll());
}

TEST(NetworkActivityTest, ABlockingRequestIsInFlightWhileItRuns) {
  TestHttpServer server{false};
  server.Serve("/slow", ServedFile("late").WithMode(ServeMode::StallHead));
  std::thread client([&server] {
    engine::HttpClient http;
    engine::HttpRequest request;
    request.url = server.Url("/slow");
    http.Perform(request);
  });
  ASSERT_TRUE(server.WaitForStalls(1));
  EXPECT_EQ(NetworkActivity::InFlight(), 1);
  server.Release();
  EXPECT_TRUE(NetworkActivity::WaitForIdle(20s));
  client.join();
}

}  // namespace
