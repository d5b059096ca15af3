/*
 * Runs the HTTP client against small local servers and checks what it reports and what the server
 * received. A test sets up paths on the server, performs a request with hooks that collect the
 * body, and then looks at the outcome, the head, the body and the server's own record of requests.
 * Time limits are measured on a manual clock, so they expire only when a test advances it. The
 * last test stands apart from the fixture and uses its own client and TLS server.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/web/HttpClient.h"
#include "engine/web/WebSettings.h"
#include "support/ManualClockScope.h"
#include "support/TestHttpServer.h"

namespace {

using engine::HttpClient;
using engine::HttpOutcome;
using engine::HttpRequest;
using engine::HttpTransferHooks;
using engine::HttpTransferResult;
using namespace std::chrono_literals;
using vesktest::ServedFile;
using vesktest::ServeMode;
using vesktest::TestHttpServer;

class HttpClientTest : public ::testing::Test {
 protected:
  HttpRequest Get(const std::string& path, const std::string& method = "GET") {
    HttpRequest request;
    request.method = method;
    request.url = server.Url(path);
    return request;
  }

  // Appends to body and never clears it, so a string used for two requests holds both answers
  // unless the caller empties it between them. Returning true from the hook lets the transfer go
  // on.
  HttpTransferResult Fetch(const HttpRequest& request, std::string& body) {
    HttpTransferHooks hooks;
    hooks.onBody = [&](std::string_view piece) {
      body.append(piece);
      return true;
    };
    return client.Perform(request, hooks);
  }

  // Members are built in this order and destroyed in reverse, so the manual clock is in place
  // before the server and the client and outlives both.
  vesktest::ManualClockScope clock;
  TestHttpServer server;
  // One client serves the whole test, which is what lets a second request reuse the connection of
  // the first.
  HttpClient client;
};

// Trusts one certificate file instead of the system's while it lives.
class TrustedCertificates {
 public:
  explicit TrustedCertificates(const std::string& file) {
    engine::WebSettings::SetCertificateAuthorities(file);
  }
  // The setting is global, so it has to be put back or later tests would go on trusting this file.
  ~TrustedCertificates() { engine::WebSettings::SetCertificateAuthorities(""); }
  // A copy would reset the global setting in its own destructor while the first object still
  // relied on it.
  TrustedCertificates(const TrustedCertificates&) = delete;
  TrustedCertificates& operator=(const TrustedCertificates&) = delete;
};

TEST_F(HttpClientTest, AnswersCarryStatusLengthHeadersAndBody) {
  server.Serve("/file.bin", ServedFile("0123456789").WithEtag("\"v1\""));
  struct Case {
    std::string method;
    std::string path;
    long status;
    std::int64_t length;
    std::string body;
  };
  // A HEAD answer reports the length of 10 but carries no body. A 404 still counts as Completed,
  // because the outcome describes the transfer and not the status; its length 9 is that of "Not
  // Found".
  std::vector<Case> cases = {
      {"GET", "/file.bin", 200, 10, "0123456789"},
      {"HEAD", "/file.bin", 200, 10, ""},
      {"GET", "/missing", 404, 9, "Not Found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method + " " + c.path);
    std::string body;
    auto result = Fetch(Get(c.path, c.method), body);
    EXPECT_EQ(result.outcome, HttpOutcome::Completed);
    EXPECT_TRUE(result.error.empty());
    EXPECT_EQ(result.head.status, c.status);
    EXPECT_EQ(result.head.contentLength, c.length);
    EXPECT_EQ(body, c.body);
  }
  std::string body;
  EXPECT_EQ(Fetch(Get("/file.bin"), body).head.Header("etag"), "\"v1\"");
}

TEST_F(HttpClientTest, SendsHeadersAndPostBodies) {
  auto request = Get("/form");
  request.method = "POST";
  request.body = "a=1&b=2";
  // Each header is one whole "Name: value" line.
  request.headers = {"Content-Type: application/x-www-form-urlencoded", "X-Test: yes"};
  std::string body;
  auto result = Fetch(request, body);
  ASSERT_EQ(result.outcome, HttpOutcome::Completed);
  EXPECT_EQ(body, "ok");
  // at() throws if no request arrived, so the test fails instead of reading past the end.
  auto received = server.Requests().at(0);
  EXPECT_EQ(received.method, "POST");
  EXPECT_EQ(received.body, "a=1&b=2");
  EXPECT_EQ(received.contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(received.headers.find("X-Test")->second, "yes");
}

TEST_F(HttpClientTest, StreamsAPostBodyFromTheReader) {
  std::string source(10000, 'x');
  std::size_t offset = 0;
  auto request = Get("/upload");
  request.method = "POST";
  request.headers = {"Content-Type: application/octet-stream"};
  // The length is given up front, as the client cannot learn it from the reader.
  request.readBodyLength = static_cast<std::int64_t>(source.size());
  // Called for one bufferful after another: with a buffer of 4096 it would hand over 4096, 4096
  // and 1808 bytes, then 0. Taking the smaller of the two sizes keeps offset from passing the end
  // of source.
  request.readBody = [&](std::span<char> buffer) {
    auto count = std::min(buffer.size(), source.size() - offset);
    std::copy_n(source.data() + offset, count, buffer.data());
    offset += count;
    return static_cast<long>(count);
  };
  std::string body;
  auto result = Fetch(request, body);
  ASSERT_EQ(result.outcome, HttpOutcome::Completed);
  ASSERT_EQ(result.head.status, 200);
  EXPECT_EQ(server.Requests().at(0).body, source);
}

TEST_F(HttpClientTest, KeepsTheConnectionBetweenRequests) {
  server.Serve("/a", "first");
  server.Serve("/b", "second");
  std::string body;
  ASSERT_EQ(Fetch(Get("/a"), body).outcome, HttpOutcome::Completed);
  ASSERT_EQ(Fetch(Get("/b"), body).outcome, HttpOutcome::Completed);
  EXPECT_EQ(body, "firstsecond");
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The same client port on both requests means that they came over one connection.
  EXPECT_EQ(requests[0].remotePort, requests[1].remotePort);
}

TEST_F(HttpClientTest, HooksCanAbortTheTransfer) {
  // Four pieces with pauses between them keep the transfer open long enough for the idle hook to
  // be called.
  server.Serve("/slow", ServedFile(std::string(4000, 'z')).InPieces(1000, 20ms));
  struct Case {
    std::string name;
    HttpTransferHooks hooks;
  };
  // The hooks are listed as head, body, idle. Each case sets just one, which returns false, so the
  // abort can come from nowhere else.
  std::vector<Case> cases = {
      {"head", {[](const engine::HttpResponseHead&) { return false; }, {}, {}}},
      {"body", {{}, [](std::string_view) { return false; }, {}}},
      {"idle", {{}, {}, [] { return false; }}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = client.Perform(Get("/slow"), c.hooks);
    EXPECT_EQ(result.outcome, HttpOutcome::Aborted);
  }
}

// The limits run on the manual clock: it moves on only while the server
// holds the answer back, so a slow machine cannot run out of time early.
TEST_F(HttpClientTest, TransportFailuresAndTimeOutsFail) {
  server.Serve("/stall-head", ServedFile("abcdef").WithMode(ServeMode::StallHead));
  server.Serve("/stall-body", ServedFile("abcdef").WithMode(ServeMode::StallBody));
  server.Serve("/half", ServedFile("abcdef").WithMode(ServeMode::HalfBody));
  struct Case {
    std::string url;
    std::string body;
    std::string error;  // "" : any text
  };
  // With no head at all the response limit ends the transfer; once "abc" has arrived the stall
  // limit does. The other three fail without the clock's help, so their error text is left open.
  std::vector<Case> cases = {
      {server.Url("/stall-head"), "", "The operation has timed out: no response within 400 ms"},
      {server.Url("/stall-body"), "abc", "The operation has timed out: no data for 400 ms"},
      {server.Url("/half"), "abc", ""},
      {"http://127.0.0.1:1/nothing-listens", "", ""},
      {"ftp://127.0.0.1/not-http", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    HttpRequest request;
    request.url = c.url;
    request.timeouts.response = 400ms;
    request.timeouts.stall = 400ms;
    std::string body;
    // The server's count runs on across the cases, so only a rise above this value shows that the
    // current answer is being held back.
    auto stallsBefore = server.Stalls();
    HttpTransferHooks hooks;
    hooks.onBody = [&](std::string_view piece) {
      body.append(piece);
      return true;
    };
    hooks.onIdle = [&] {
      if (server.Stalls() > stallsBefore) {
        // Half a second is more than either 400 ms limit, so one step is enough to expire it.
        clock.Advance(0.5);
      }
      return true;
    };
    auto result = client.Perform(request, hooks);
    EXPECT_EQ(result.outcome, HttpOutcome::Failed);
    EXPECT_FALSE(result.error.empty());
    if (!c.error.empty()) {
      EXPECT_EQ(result.error, c.error);
    }
    // Bytes that arrived before the failure have already gone to the hook and stay there.
    EXPECT_EQ(body, c.body);
  }
  server.Release();
}

TEST_F(HttpClientTest, TheClockDoesNotRunOutWhileTheServerIsMerelySlow) {
  // The 120 ms pause is real time and longer than the 100 ms limits, but nobody advances the
  // manual clock, so none of them expires.
  server.Serve("/slow", ServedFile(std::string(3000, 's')).InPieces(1500, 120ms));
  auto request = Get("/slow");
  request.timeouts = {100ms, 100ms, 100ms};
  std::string body;
  auto result = Fetch(request, body);
  EXPECT_EQ(result.outcome, HttpOutcome::Completed);
  EXPECT_EQ(body, std::string(3000, 's'));
}

TEST_F(HttpClientTest, RedirectsAreFollowedButNotForEver) {
  server.Serve("/target", "arrived");
  server.Redirect("/hop", "/target");
  server.Redirect("/loop", "/loop");
  std::string body;
  auto followed = Fetch(Get("/hop"), body);
  EXPECT_EQ(followed.outcome, HttpOutcome::Completed);
  EXPECT_EQ(followed.head.status, 200);
  EXPECT_EQ(body, "arrived");

  auto looped = Fetch(Get("/loop"), body);
  EXPECT_EQ(looped.outcome, HttpOutcome::Failed);
  // The text is checked so that some other failure cannot pass for the redirect limit.
  EXPECT_NE(looped.error.find("redirect"), std::string::npos) << looped.error;
  // The first request and ten redirects.
  EXPECT_EQ(server.CountRequests("GET", "/loop"), 11u);
}

TEST_F(HttpClientTest, RedirectsMayRaiseTheSchemeButNeverLowerIt) {
  vesktest::SelfSignedTlsServer tls;
  // The client already exists at this point, so the setting has to take effect on requests made
  // after it was built.
  TrustedCertificates trusted(tls.CertificateFile());
  server.Serve("/plain", "served in the clear");
  server.Redirect("/up", tls.Url("/secret"));
  tls.Redirect("/down", server.Url("/plain"));

  std::string body;
  auto raised = Fetch(Get("/up"), body);
  EXPECT_EQ(raised.outcome, HttpOutcome::Completed) << raised.error;
  EXPECT_EQ(body, "served over TLS");

  // Fetch appends, so without this the last answer would still be in body when it is compared
  // below.
  body.clear();
  // Built by hand because Get makes its addresses from the plain server.
  HttpRequest down;
  down.url = tls.Url("/down");
  auto lowered = Fetch(down, body);
  EXPECT_EQ(lowered.outcome, HttpOutcome::Failed);
  EXPECT_EQ(lowered.error, "Refused a redirect from https to another scheme");
  EXPECT_EQ(body, "");
  // Refusing must happen before the next request is sent, not after its answer: the plain server
  // never hears of it. The TLS server saw two requests, /secret and /down.
  EXPECT_EQ(server.CountRequests("GET", "/plain"), 0u);
  EXPECT_EQ(tls.CountRequests(), 2u);
}

TEST_F(HttpClientTest, HeaderLinesThatBreakTheLineAreRefused) {
  // One header would smuggle in a second line, the other contains a NUL. The explicit length keeps
  // that string from ending at the NUL.
  for (const auto& header :
       std::vector<std::string>{"X-Bad: a\r\nInjected: yes", std::string("X-Bad: a\0b", 11)}) {
    auto request = Get("/any");
    request.headers = {header};
    EXPECT_THROW(client.Perform(request), std::invalid_argument);
  }
  // The exception comes before anything is sent, so the server has no record of either request.
  EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpClientTlsTest, AnUntrustedCertificateIsRefused) {
  vesktest::SelfSignedTlsServer server;
  HttpClient client;
  HttpRequest request;
  request.url = server.Url("/secret");
  std::string body;
  HttpTransferHooks hooks;
  hooks.onBody = [&](std::string_view piece) {
    body.append(piece);
    return true;
  };
  auto result = client.Perform(request, hooks);
  EXPECT_EQ(result.outcome, HttpOutcome::Failed);
  // Without this check a refused connection would pass the test just as well.
  EXPECT_NE(result.error.find("certificate"), std::string::npos) << result.error;
  EXPECT_EQ(body, "");
}

}  // namespace
