/*
 * Exercises the download manager from C++: a queue of requests that run one after another, each
 * ending in its own callback, with shared error and finish events. The fixture writes all of these
 * into one log, whose order is what most checks compare. Two ways of moving time are kept apart:
 * frames of zero length let real transfers finish without ageing them, while quarter-second frames
 * move game time to provoke or rule out the stall timeout. The manager is a single shared instance
 * living on its own scene object, and some tests destroy or dispose it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Console.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "support/TestHttpServer.h"
#include "vesk/net/http/DownloadManager.h"

namespace {

using namespace std::chrono_literals;
using vesk::DownloadManager;
using vesktest::ServedFile;
using vesktest::ServeMode;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class DownloadManagerTest : public ::testing::Test {
 protected:
  // The members are built in declaration order, so the player and the server already exist when
  // the manager is first asked for.
  DownloadManagerTest() : manager(DownloadManager::instance()) {
    manager->OnError = [this](const std::string& error) { log.push_back("error " + error); };
    manager->OnFinish = [this] { log.push_back("finish"); };
  }

  // Makes a callback that logs "name code text", such as "a 200 first". It captures the fixture,
  // so it must not run after the test has ended.
  DownloadManager::DownloadDelegate Record(const std::string& name) {
    return [this, name](const std::shared_ptr<engine::WebRequest>& request) {
      log.push_back(name + " " + std::to_string(request->ResponseCode()) + " " + request->Text());
    };
  }

  // Runs frames of no length until the condition holds, while the
  // transfers go on on the network thread: game time stands still, so the
  // stall rule cannot fire however long they take. False after a generous
  // limit.
  bool StepUntil(const std::function<bool()>& condition) {
    auto limit = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > limit) {
        return false;
      }
      player.Step(0);
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  void StepGameSeconds(double seconds) {
    // 0.25 is exact in binary, so no rounding builds up: 29 seconds are exactly 116 frames.
    for (double passed = 0; passed < seconds; passed += 0.25) {
      player.Step(0.25);
    }
  }

  engine::ConsoleCapture console;
  vesktest::TestHttpServer server{false};
  std::vector<std::string> log;
  engine::Player player;
  DownloadManager* manager;
};

TEST_F(DownloadManagerTest, IsOneManagerOnAnObjectThatSurvivesSceneLoads) {
  EXPECT_EQ(DownloadManager::instance(), manager);
  auto* object = manager->GetSceneObject();
  EXPECT_EQ(object->Name(), "DownloadManager");
  EXPECT_EQ(object->GetScene(), &engine::SceneManager::PersistentScene());
  EXPECT_EQ(manager->CurrentProgress(), 0.0f);
}

TEST_F(DownloadManagerTest, AnEmptyQueueOnlyWarns) {
  // Starting with nothing queued is no download at all, so even OnFinish stays silent.
  manager->Excute();
  EXPECT_EQ(console.Texts(engine::LogSeverity::Warning), std::vector<std::string>{"no requests"});
  EXPECT_FALSE(manager->IsDownloading());
  StepGameSeconds(1);
  EXPECT_TRUE(log.empty());
}

TEST_F(DownloadManagerTest, RunsRequestsInOrderAndReportsTheFailedOne) {
  server.Serve("/a", "first");
  server.Serve("/c", "third");
  manager->Push({server.Url("/a"), Record("a")});
  manager->Push({server.Url("/b"), Record("b")});
  manager->Push({server.Url("/c"), Record("c")});
  manager->Excute();
  EXPECT_TRUE(manager->IsDownloading());
  // A second start during a run changes nothing: it logs one message, and the results below show
  // each request made once.
  manager->Excute();
  EXPECT_EQ(console.Texts(engine::LogSeverity::Message),
            std::vector<std::string>{"aleady downloading..."});
  ASSERT_TRUE(StepUntil([&] { return !manager->IsDownloading(); }));
  // "/b" is not served. Its failure shows first as an error and then in its own callback, and "/c"
  // still runs. Three requests at the server mean that the failed one was not retried.
  EXPECT_EQ(log, (std::vector<std::string>{"a 200 first", "error HTTP/1.1 404 Not Found",
                                           "b 404 Not Found", "c 200 third", "finish"}));
  EXPECT_FALSE(manager->Enabled());
  EXPECT_EQ(server.Requests().size(), 3u);
}

TEST_F(DownloadManagerTest, ARequestThatCannotStartFailsAloneAndTheQueueGoesOn) {
  server.Serve("/a", "first");
  server.Serve("/c", "third");
  manager->Push({server.Url("/a"), Record("a")});
  // The line break in the header value would split the header, so the request is refused before
  // anything is sent. Its callback still runs, with the request marked done (to_string gives "1"
  // for true) and the reason as its error.
  manager->Push(
      {server.Url("/b"),
       [this](const std::shared_ptr<engine::WebRequest>& request) {
         log.push_back("b done=" + std::to_string(request->IsDone()) + " " + request->Error());
       },
       Bytes("body"), std::map<std::string, std::string>{{"X-Bad", "a\r\nInjected: yes"}}});
  manager->Push({server.Url("/c"), Record("c")});
  manager->Excute();
  ASSERT_TRUE(StepUntil([&] { return !manager->IsDownloading(); }));
  EXPECT_EQ(log, (std::vector<std::string>{"a 200 first", "error Invalid request header: X-Bad",
                                           "b done=1 Invalid request header: X-Bad", "c 200 third",
                                           "finish"}));
  // Shows that the refusal happened on this side: the server saw no POST for "/b", yet it did see
  // the following GET.
  EXPECT_EQ(server.CountRequests("POST", "/b"), 0u);
  EXPECT_EQ(server.CountRequests("GET", "/c"), 1u);
}

TEST_F(DownloadManagerTest, RequestsBecomeTheRightKindOfWebRequest) {
  engine::WebForm form;
  form.AddField("k", "v");
  // None of these paths is served, which does not matter: only what the server received is
  // compared, and a failed request does not stop the queue. No body means GET; a form, raw bytes
  // or bytes with headers mean POST.
  manager->Push({server.Url("/get"), Record("get")});
  manager->Push({server.Url("/form"), Record("form"), form});
  manager->Push({server.Url("/bytes"), Record("bytes"), Bytes("raw")});
  manager->Push({server.Url("/headers"), Record("headers"), Bytes("with headers"),
                 std::map<std::string, std::string>{{"X-Token", "t1"}}});
  manager->Excute();
  ASSERT_TRUE(StepUntil([&] { return !manager->IsDownloading(); }));
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].body, "k=v");
  EXPECT_EQ(requests[2].body, "raw");
  EXPECT_EQ(requests[3].body, "with headers");
  EXPECT_EQ(requests[3].headers.find("X-Token")->second, "t1");
}

TEST_F(DownloadManagerTest, AStallAbortsTheQueueOnlyAfterThirtySecondsWithoutProgress) {
  server.Serve("/stall", ServedFile("never").WithMode(ServeMode::StallHead));
  // The timeout has to count from the start of the queue. Were it counted from the start of the
  // game, the request would be 100 s late on its first frame.
  StepGameSeconds(100);  // a queue started long after the game started
  manager->Push({server.Url("/stall"), Record("stall")});
  manager->Push({server.Url("/never"), Record("never")});
  manager->Excute();
  // 29 s stay within the 30 s limit and the further 2 s make 31. The 100 s before the queue do not
  // count.
  StepGameSeconds(29);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(manager->IsDownloading());
  StepGameSeconds(2);
  // Unlike a 404, a timeout ends the whole queue: neither request's callback runs, OnFinish is not
  // called, both events are cleared and "/never" is not requested.
  EXPECT_EQ(log, std::vector<std::string>{"error timeout"});
  EXPECT_FALSE(manager->IsDownloading());
  EXPECT_FALSE(manager->OnError);
  EXPECT_FALSE(manager->OnFinish);
  EXPECT_EQ(manager->CurrentProgress(), 0.0f);
  StepGameSeconds(1);
  EXPECT_EQ(server.CountRequests("GET", "/never"), 0u);
  server.Release();
}

TEST_F(DownloadManagerTest, AManagerCreatedLateReportsNoStallBeforeItsFirstQueue) {
  // The fixture's manager pointer is stale from here on. The next instance() call makes a new
  // manager, at a game time already far beyond 30 s.
  engine::Object::DestroyImmediate(manager->GetSceneObject());
  StepGameSeconds(100);
  auto* late = DownloadManager::instance();
  late->OnError = [this](const std::string& error) { log.push_back("error " + error); };
  StepGameSeconds(1);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(late->Enabled());
  // A timeout would have cleared OnError, so its presence confirms that none was raised.
  EXPECT_TRUE(static_cast<bool>(late->OnError));
}

TEST_F(DownloadManagerTest, ACallbackMayDisposeOfTheManager) {
  server.Serve("/a", "first");
  manager->Push({server.Url("/a"), [this](const std::shared_ptr<engine::WebRequest>& request) {
                   log.push_back("a " + request->Text());
                   // Dispose() runs while the manager is still inside this callback. It must drop
                   // the remaining queue without touching the request being handled; neither "/b"
                   // nor a finish may follow.
                   manager->Dispose();
                 }});
  manager->Push({server.Url("/b"), Record("b")});
  manager->Excute();
  ASSERT_TRUE(StepUntil([&] { return !manager->IsDownloading(); }));
  StepGameSeconds(1);
  EXPECT_EQ(log, std::vector<std::string>{"a first"});
  EXPECT_EQ(server.CountRequests("GET", "/b"), 0u);
}

TEST_F(DownloadManagerTest, TheStallDetectorRestartsOnEveryProgressChange) {
  DownloadManager::TimeOut detector;
  // The clock starts at progress 0. After 20 s the value 0.5 is new and restarts it; after 20 more
  // the same value is only 20 s old, though 40 s have passed in all; 11 more make 31 s and exceed
  // the limit.
  detector.Restart(0);
  StepGameSeconds(20);
  EXPECT_FALSE(detector.CheckTimeout(0.5f));
  StepGameSeconds(20);
  EXPECT_FALSE(detector.CheckTimeout(0.5f));
  StepGameSeconds(11);
  EXPECT_TRUE(detector.CheckTimeout(0.5f));
}

}  // namespace
