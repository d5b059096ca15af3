#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cli/ServeCommand.h"
#include "support/TempDir.h"

namespace vesk::cli {
namespace {

using namespace std::chrono_literals;

// A plain TCP client that sends requests exactly as written.
class RawClient {
 public:
  explicit RawClient(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("cannot connect");
    }
    timeval limit{10, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  }
  ~RawClient() { close(fd_); }

  // Sends one request and reads one whole answer (head and declared body).
  std::string Exchange(const std::string& request) {
    send(fd_, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    std::size_t expected = std::string::npos;
    bool head = request.starts_with("HEAD ");
    while (expected == std::string::npos || answer.size() < expected) {
      char buffer[4096];
      auto got = recv(fd_, buffer, sizeof buffer, 0);
      if (got <= 0) {
        break;
      }
      answer.append(buffer, static_cast<std::size_t>(got));
      auto headEnd = answer.find("\r\n\r\n");
      if (expected == std::string::npos && headEnd != std::string::npos) {
        auto at = answer.find("Content-Length: ");
        auto length = at < headEnd && !head ? std::stoul(answer.substr(at + 16)) : 0;
        expected = headEnd + 4 + length;
      }
    }
    return answer;
  }

 private:
  int fd_ = -1;
};

std::string Get(const std::string& target, const std::string& extra = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: localhost\r\n" + extra + "\r\n";
}

std::string StatusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

std::string Body(const std::string& answer) { return answer.substr(answer.find("\r\n\r\n") + 4); }

bool HasHeader(const std::string& answer, const std::string& header) {
  return answer.substr(0, answer.find("\r\n\r\n") + 2).find("\r\n" + header + "\r\n") !=
         std::string::npos;
}

class ServeCommandTest : public ::testing::Test {
 protected:
  ServeCommandTest() {
    dir.Write("secret.txt", "outside the served folder");
    dir.Write("site/a.txt", "0123456789");
    dir.Write("site/sub/index.html", "<p>index</p>");
    dir.Write("site/sub/name with space.txt", "spaced");
    std::filesystem::create_directory_symlink(dir.Path(), dir.Path() / "site/escape");
    thread = std::thread([this] { exitCode = command.Run({Site(), "--port", "0"}, out); });
    auto limit = std::chrono::steady_clock::now() + 20s;
    while (command.Port() == 0 && std::chrono::steady_clock::now() < limit) {
      std::this_thread::sleep_for(1ms);
    }
  }
  ~ServeCommandTest() override {
    command.Stop();
    thread.join();
  }

  std::string Site() const { return (dir.Path() / "site").string(); }
  std::string Ask(const std::string& request) {
    return RawClient(command.Port()).Exchange(request);
  }

  vesktest::TempDir dir;
  std::ostringstream out;
  ServeCommand command;
  int exitCode = -1;
  std::thread thread;
};

TEST_F(ServeCommandTest, ServesFilesBelowItsFolder) {
  ASSERT_GT(command.Port(), 0);
  struct Case {
    std::string target;
    std::string status;
    std::string body;
  };
  std::vector<Case> cases = {
      {"/a.txt", "HTTP/1.1 200 OK", "0123456789"},
      {"/a.txt?version=3", "HTTP/1.1 200 OK", "0123456789"},
      {"/sub/", "HTTP/1.1 200 OK", "<p>index</p>"},
      {"/sub/name%20with%20space.txt", "HTTP/1.1 200 OK", "spaced"},
      {"/missing.txt", "HTTP/1.1 404 Not Found", "not found\n"},
      {"/", "HTTP/1.1 404 Not Found", "not found\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    auto answer = Ask(Get(c.target));
    EXPECT_EQ(StatusLine(answer), c.status);
    EXPECT_EQ(Body(answer), c.body);
  }
  auto answer = Ask(Get("/a.txt"));
  EXPECT_TRUE(HasHeader(answer, "Content-Length: 10"));
  EXPECT_TRUE(HasHeader(answer, "Accept-Ranges: bytes"));
  EXPECT_TRUE(HasHeader(answer, "Content-Type: text/plain; charset=utf-8"));
}

TEST_F(ServeCommandTest, PathsLeadingOutOfTheFolderAreRefused) {
  std::vector<std::string> hostile = {
      "/../secret.txt",     "/sub/../../secret.txt",
      "/%2e%2e/secret.txt", "/sub/..%2f..%2fsecret.txt",
      "/..%5csecret.txt",   "/escape/secret.txt",
      "/a.txt%00.png",      "secret.txt",
      "//etc/passwd",
  };
  for (const auto& target : hostile) {
    SCOPED_TRACE(target);
    auto answer = Ask(Get(target));
    EXPECT_EQ(StatusLine(answer), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(answer.find("outside the served folder"), std::string::npos);
  }
}

TEST_F(ServeCommandTest, AnswersHeadAndByteRanges) {
  auto head = Ask("HEAD /a.txt HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(StatusLine(head), "HTTP/1.1 200 OK");
  EXPECT_TRUE(HasHeader(head, "Content-Length: 10"));
  EXPECT_EQ(Body(head), "");
  struct Case {
    std::string range;
    std::string status;
    std::string contentRange;
    std::string body;
  };
  std::vector<Case> cases = {
      {"bytes=2-4", "HTTP/1.1 206 Partial Content", "Content-Range: bytes 2-4/10", "234"},
      {"bytes=7-", "HTTP/1.1 206 Partial Content", "Content-Range: bytes 7-9/10", "789"},
      {"bytes=-3", "HTTP/1.1 206 Partial Content", "Content-Range: bytes 7-9/10", "789"},
      {"bytes=8-100", "HTTP/1.1 206 Partial Content", "Content-Range: bytes 8-9/10", "89"},
      {"bytes=10-", "HTTP/1.1 416 Range Not Satisfiable", "Content-Range: bytes */10", ""},
      {"bytes=abc", "HTTP/1.1 200 OK", "", "0123456789"},
      {"bytes=0-1,4-5", "HTTP/1.1 200 OK", "", "0123456789"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    auto answer = Ask(Get("/a.txt", "Range: " + c.range + "\r\n"));
    EXPECT_EQ(StatusLine(answer), c.status);
    if (!c.contentRange.empty()) {
      EXPECT_TRUE(HasHeader(answer, c.contentRange)) << answer;
    }
    EXPECT_EQ(Body(answer), c.body);
  }
}

TEST_F(ServeCommandTest, IfRangeGivesTheWholeFileWhenItChanged) {
  auto full = Ask(Get("/a.txt"));
  auto at = full.find("ETag: ") + 6;
  auto etag = full.substr(at, full.find("\r\n", at) - at);
  auto same = Ask(Get("/a.txt", "Range: bytes=5-\r\nIf-Range: " + etag + "\r\n"));
  EXPECT_EQ(StatusLine(same), "HTTP/1.1 206 Partial Content");
  EXPECT_EQ(Body(same), "56789");
  auto changed = Ask(Get("/a.txt", "Range: bytes=5-\r\nIf-Range: \"other\"\r\n"));
  EXPECT_EQ(StatusLine(changed), "HTTP/1.1 200 OK");
  EXPECT_EQ(Body(changed), "0123456789");
}

TEST_F(ServeCommandTest, KeepsConnectionsAliveAndRefusesOtherMethods) {
  RawClient client(command.Port());
  EXPECT_EQ(Body(client.Exchange(Get("/a.txt"))), "0123456789");
  EXPECT_EQ(Body(client.Exchange(Get("/sub/"))), "<p>index</p>");
  auto post = Ask("POST /a.txt HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
  EXPECT_EQ(StatusLine(post), "HTTP/1.1 405 Method Not Allowed");
  EXPECT_TRUE(HasHeader(post, "Allow: GET, HEAD"));
  EXPECT_EQ(StatusLine(Ask("NONSENSE\r\n\r\n")), "HTTP/1.1 400 Bad Request");
}

TEST_F(ServeCommandTest, PrintsWhereItServesAndEveryRequest) {
  Ask(Get("/a.txt"));
  Ask(Get("/missing.txt"));
  command.Stop();
  thread.join();
  thread = std::thread([] {});
  EXPECT_EQ(exitCode, 0);
  auto canonical = std::filesystem::canonical(Site()).string();
  auto text = out.str();
  EXPECT_TRUE(text.starts_with("Serving " + canonical + " at http://127.0.0.1:")) << text;
  EXPECT_NE(text.find("GET /a.txt 200\n"), std::string::npos);
  EXPECT_NE(text.find("GET /missing.txt 404\n"), std::string::npos);
}

TEST(ServeCommandArgsTest, ParsesOptionsWithDefaults) {
  auto options = ServeCommand::Parse({"res"});
  EXPECT_EQ(options.folder, "res");
  EXPECT_EQ(options.port, 8000);
  EXPECT_EQ(options.host, "127.0.0.1");
  options = ServeCommand::Parse({"--port", "9001", "res", "--host", "0.0.0.0"});
  EXPECT_EQ(options.port, 9001);
  EXPECT_EQ(options.host, "0.0.0.0");
  for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                {"res", "--port"},
                                                                {"res", "--port", "x"},
                                                                {"res", "--port", "70000"},
                                                                {"res", "other"},
                                                                {"res", "--verbose"}}) {
    EXPECT_THROW(ServeCommand::Parse(args), std::invalid_argument);
  }
}

TEST(ServeCommandArgsTest, WrongArgumentsEndWithAnExitCode) {
  vesktest::TempDir dir;
  dir.Write("file.txt", "x");
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string start;
  };
  std::vector<Case> cases = {
      {{}, 2, "vesk serve: no folder to serve\nusage: vesk serve DIR [--port N] [--host H]\n"},
      {{(dir.Path() / "file.txt").string()}, 2, "vesk serve: not a folder: "},
      {{dir.Str(), "--port", "0", "--host", "no.such.host.invalid"}, 2, "vesk serve: unknown host"},
  };
  for (const auto& c : cases) {
    ServeCommand command;
    std::ostringstream out;
    EXPECT_EQ(command.Run(c.args, out), c.code);
    EXPECT_TRUE(out.str().starts_with(c.start)) << out.str();
  }
}

}  // namespace
}  // namespace vesk::cli
