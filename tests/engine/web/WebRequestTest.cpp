/*
 * Sends requests to local test servers, files and package entries and checks the code, headers,
 * body, error and progress they report. A request is built, perhaps given a header, timeout or
 * size limit, sent once and then polled until its transfer, which runs on a thread of its own, is
 * done; local addresses are done when Send returns. The servers can stall, redirect or never end
 * an answer, which lets a test meet a transfer in a known state. The last test awaits a request
 * from a frame task in place of polling it by hand.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Console.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebSettings.h"
#include "support/ManualClockScope.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"

namespace {

using namespace std::chrono_literals;
using engine::WebRequest;
using vesktest::ServedFile;
using vesktest::ServeMode;
using vesktest::TestHttpServer;

// Polls a sent request until done; false after a generous limit.
bool Finish(WebRequest& request) {
  // Measured on the real clock, because the answer comes from another thread and a lost one must
  // not hang the test run.
  auto limit = std::chrono::steady_clock::now() + 20s;
  while (!request.Poll()) {
    if (std::chrono::steady_clock::now() > limit) {
      return false;
    }
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A new fixture is built for each test, so paths served and requests counted in one test do not
// show up in the next.
class WebRequestTest : public ::testing::Test {
 protected:
  TestHttpServer server{false};
};

TEST_F(WebRequestTest, GetAndHeadCarryCodeBodyAndHeaders) {
  server.Serve("/data.txt", ServedFile("hello web").WithEtag("\"e1\""));
  struct Case {
    std::unique_ptr<WebRequest> request;
    long code;
    std::string text;
  };
  std::vector<Case> cases;
  // Added one by one, because a vector copies from its initializer list and a case owns its
  // request through a unique_ptr, which cannot be copied.
  cases.push_back({WebRequest::Get(server.Url("/data.txt")), 200, "hello web"});
  cases.push_back({WebRequest::Head(server.Url("/data.txt")), 200, ""});
  for (auto& c : cases) {
    SCOPED_TRACE(c.request->Url());
    EXPECT_FALSE(c.request->IsDone());
    c.request->Send();
    ASSERT_TRUE(Finish(*c.request));
    EXPECT_EQ(c.request->Error(), "");
    EXPECT_EQ(c.request->ResponseCode(), c.code);
    EXPECT_EQ(c.request->Text(), c.text);
    EXPECT_EQ(c.request->ResponseHeader("ETag"), "\"e1\"");
    // The lower-case name shows that the lookup ignores case. HEAD also reports 9, the length of
    // "hello web", although its own body is empty.
    EXPECT_EQ(c.request->ResponseHeader("content-length"), "9");
    EXPECT_EQ(c.request->Progress(), 1.0f);
  }
  // The cases ran one after the other, so the second request the server saw is the HEAD.
  EXPECT_EQ(server.Requests().at(1).method, "HEAD");
}

TEST_F(WebRequestTest, FailuresCarryAnErrorText) {
  server.Serve("/broken", ServedFile("x").WithStatus(500));
  struct Case {
    std::string url;
    long code;
    std::string error;  // "" : any text
  };
  // Code 0 means that no HTTP answer came at all. The error texts for these addresses are left
  // open and need only be non-empty, while an HTTP failure gives its status line.
  std::vector<Case> cases = {
      {server.Url("/missing"), 404, "HTTP/1.1 404 Not Found"},
      {server.Url("/broken"), 500, "HTTP/1.1 500 Internal Server Error"},
      {"http://127.0.0.1:1/refused", 0, ""},
      {"ftp://127.0.0.1/other-protocol", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto request = WebRequest::Get(c.url);
    request->Send();
    ASSERT_TRUE(Finish(*request));
    EXPECT_EQ(request->ResponseCode(), c.code);
    if (c.error.empty()) {
      EXPECT_FALSE(request->Error().empty());
    } else {
      EXPECT_EQ(request->Error(), c.error);
    }
  }
}

TEST_F(WebRequestTest, PostsSendFormsAndRawBodiesWithHeaders) {
  engine::WebForm form;
  form.AddField("name", "a b&c");
  form.AddField("lang", "中");
  auto formPost = WebRequest::Post(server.Url("/form"), form);
  formPost->Send();
  auto rawPost = WebRequest::Post(server.Url("/raw"), Bytes("raw \x01 bytes"),
                                  {{"Content-Type", "application/octet-stream"}, {"X-Key", "k"}});
  rawPost->Send();
  ASSERT_TRUE(Finish(*formPost));
  ASSERT_TRUE(Finish(*rawPost));
  EXPECT_EQ(formPost->Text(), "ok");
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // Both posts were running at once and may have arrived in either order; sorting by path puts
  // /form before /raw.
  std::sort(requests.begin(), requests.end(),
            [](const auto& a, const auto& b) { return a.path < b.path; });
  EXPECT_EQ(requests[0].path, "/form");
  // A space becomes %20 and not a plus sign, the ampersand is escaped so that it cannot split the
  // field, and the Chinese character gives its three UTF-8 bytes.
  EXPECT_EQ(requests[0].body, "name=a%20b%26c&lang=%E4%B8%AD");
  EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[1].body, "raw \x01 bytes");
  EXPECT_EQ(requests[1].contentType, "application/octet-stream");
  EXPECT_EQ(requests[1].headers.find("X-Key")->second, "k");
  // A request can be sent once; a second Send throws even after the first has finished.
  EXPECT_THROW(formPost->Send(), std::logic_error);
  // Line breaks and NUL in a value, and a line break in a name, are refused when the header is
  // set, before they could alter the header block.
  EXPECT_THROW(rawPost->SetRequestHeader("X-Bad", "a\r\nInjected: yes"), std::invalid_argument);
  EXPECT_THROW(rawPost->SetRequestHeader("X-Bad", std::string("a\0b", 3)), std::invalid_argument);
  EXPECT_THROW(rawPost->SetRequestHeader("X-Bad\n", "a"), std::invalid_argument);
}

TEST_F(WebRequestTest, ProgressFollowsTheBodyAndAbortEndsTheRequest) {
  server.Serve("/stall", ServedFile(std::string(4000, 's')).WithMode(ServeMode::StallBody));
  auto request = WebRequest::Get(server.Url("/stall"));
  request->Send();
  auto limit = std::chrono::steady_clock::now() + 20s;
  // Leaves the loop when the request ends, when half the body is in, or at the limit; the checks
  // below tell these apart. Half of 4000 bytes is 2000, where the server stalls.
  while (!request->Poll() && request->Progress() < 0.5f &&
         std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(2ms);
  }
  EXPECT_EQ(request->Progress(), 0.5f);
  EXPECT_FALSE(request->IsDone());
  // Abort finishes the request by itself, with no further Poll needed.
  request->Abort();
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->Error(), "Request aborted");
  auto dropped = WebRequest::Get(server.Url("/stall"));
  dropped->Send();
  dropped.reset();  // destroying a running request aborts its transfer
  server.Release();
}

TEST_F(WebRequestTest, AnUntrustedCertificateFailsTheRequest) {
  // No certificate authorities are set here, so the self-signed certificate cannot be verified.
  // The request must fail with no body handed over.
  vesktest::SelfSignedTlsServer tls;
  auto request = WebRequest::Get(tls.Url("/secret"));
  request->Send();
  ASSERT_TRUE(Finish(*request));
  EXPECT_NE(request->Error().find("certificate"), std::string::npos) << request->Error();
  EXPECT_EQ(request->Text(), "");
}

TEST_F(WebRequestTest, ATimeOutEndsAStalledRequest) {
  vesktest::ManualClockScope clock;
  server.Serve("/stall", ServedFile("late").WithMode(ServeMode::StallHead));
  auto request = WebRequest::Get(server.Url("/stall"));
  request->SetTimeout(1);
  request->Send();
  // The clock may move only after the server has the request, so that the time passes while the
  // request waits for the head of the answer.
  ASSERT_TRUE(server.WaitForStalls(1));
  // Exactly one second is still within the timeout of 1 s; the extra millisecond below overruns
  // it.
  clock.Advance(1);
  EXPECT_FALSE(request->Poll());
  clock.Advance(0.001);
  EXPECT_TRUE(request->Poll());
  EXPECT_EQ(request->Error(), "Request timeout");
  server.Release();
}

TEST_F(WebRequestTest, ABodyLargerThanTheLimitFailsTheRequest) {
  server.Serve("/endless", ServedFile("e").WithMode(ServeMode::Endless));
  server.Serve("/fits", std::string(1000, 'f'));
  struct Case {
    std::string path;
    std::string error;
    std::size_t bytes;
  };
  // The endless answer can finish only by being cut off, and it leaves no bytes behind. A body of
  // exactly 1000 bytes is still allowed.
  std::vector<Case> cases = {
      {"/endless", "The response body is larger than 1000 bytes", 0},
      {"/fits", "", 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto request = WebRequest::Get(server.Url(c.path));
    request->SetMaxResponseBytes(1000);
    request->Send();
    ASSERT_TRUE(Finish(*request));
    EXPECT_EQ(request->Error(), c.error);
    EXPECT_EQ(request->Bytes().size(), c.bytes);
  }
}

TEST_F(WebRequestTest, RedirectsAreFollowedButNotForEver) {
  server.Serve("/target", "arrived");
  server.Redirect("/hop", "/target");
  // Points at itself, so nothing but a limit on redirects can end the request.
  server.Redirect("/loop", "/loop");
  auto hop = WebRequest::Get(server.Url("/hop"));
  hop->Send();
  auto loop = WebRequest::Get(server.Url("/loop"));
  loop->Send();
  ASSERT_TRUE(Finish(*hop));
  ASSERT_TRUE(Finish(*loop));
  EXPECT_EQ(hop->Text(), "arrived");
  EXPECT_EQ(hop->Error(), "");
  EXPECT_NE(loop->Error().find("redirect"), std::string::npos) << loop->Error();
  // The first request and ten redirects.
  EXPECT_EQ(server.CountRequests("GET", "/loop"), 11u);
}

TEST_F(WebRequestTest, RedirectsMayRaiseTheSchemeButNeverLowerIt) {
  vesktest::SelfSignedTlsServer tls;
  // The authorities are a global setting. Without this one the redirect up to https would fail on
  // the certificate and never reach the scheme rule.
  engine::WebSettings::SetCertificateAuthorities(tls.CertificateFile());
  server.Serve("/plain", "served in the clear");
  server.Redirect("/up", tls.Url("/secret"));
  tls.Redirect("/down", server.Url("/plain"));
  auto raised = WebRequest::Get(server.Url("/up"));
  raised->Send();
  auto lowered = WebRequest::Get(tls.Url("/down"));
  lowered->Send();
  // Kept in a variable because a failing ASSERT returns at once, which would skip the line that
  // sets the authorities back for later tests.
  bool finished = Finish(*raised) && Finish(*lowered);
  engine::WebSettings::SetCertificateAuthorities("");
  ASSERT_TRUE(finished);
  EXPECT_EQ(raised->Error(), "");
  EXPECT_EQ(raised->Text(), "served over TLS");
  EXPECT_EQ(lowered->Error(), "Refused a redirect from https to another scheme");
  EXPECT_EQ(lowered->Text(), "");
  // The refusal must come before the plain address is contacted, not after its answer has arrived.
  EXPECT_EQ(server.CountRequests("GET", "/plain"), 0u);
}

TEST_F(WebRequestTest, LocalAddressesReadFilesAndPackageEntries) {
  vesktest::TempDir dir;
  dir.Write("assets/config.txt", "from the package");
  dir.Write("plain.txt", "from a file");
  // Changing into the directory first makes the entry names relative, so the archive holds
  // assets/config.txt as the jar address below expects. The test needs a shell and the zip tool.
  ASSERT_EQ(std::system(("cd " + dir.Str() + " && zip -qr app.apk assets").c_str()), 0);
  struct Case {
    std::string url;
    std::string text;
    bool ok;
  };
  std::vector<Case> cases = {
      {"file://" + dir.Str() + "/plain.txt", "from a file", true},
      {"jar:file://" + dir.Str() + "/app.apk!/assets/config.txt", "from the package", true},
      {"file://" + dir.Str() + "/none.txt", "", false},
      {"jar:file://" + dir.Str() + "/app.apk!/assets/none.txt", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto request = WebRequest::Get(c.url);
    request->Send();
    // No polling here, since a local address is read before Send returns, whether it succeeds or
    // fails.
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Text(), c.text);
    EXPECT_EQ(request->Error().empty(), c.ok);
  }
}

// Adds nothing to its base; it is there to give the task a component to run on.
class Host : public engine::Behaviour {};

// A coroutine that keeps plain pointers across the wait, so the request and the log must outlive
// it. The line after co_await runs once the request is done.
engine::FrameTask FetchTask(WebRequest* request, std::vector<std::string>* log) {
  log->push_back("sent@" + std::to_string(engine::Time::FrameCount()));
  request->Send();
  co_await *request;
  log->push_back("got " + request->Text());
}

TEST_F(WebRequestTest, AFrameTaskWaitsForTheRequest) {
  server.Serve("/task.txt", "for the task");
  engine::ConsoleCapture console;
  std::vector<std::string> log;
  auto request = WebRequest::Get(server.Url("/task.txt"));
  {
    // The inner block destroys the player before the request and the log, which the task points
    // to.
    engine::Player player;
    auto* host = engine::SceneObject::Create("host")->AddComponent<Host>();
    host->StartTask(FetchTask(request.get(), &log));
    auto limit = std::chrono::steady_clock::now() + 20s;
    // Two lines in the log mean the task has finished; the limit keeps a lost answer from looping
    // for ever.
    while (log.size() < 2 && std::chrono::steady_clock::now() < limit) {
      player.Step(0.1);
      std::this_thread::sleep_for(2ms);  // the transfer runs on its own thread
    }
  }
  // Frame 0 shows that the task ran up to its wait inside StartTask, before the first Step.
  EXPECT_EQ(log, (std::vector<std::string>{"sent@0", "got for the task"}));
}

}  // namespace
