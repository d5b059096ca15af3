#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cli/LineSink.h"
#include "cli/ServeCommand.h"
#include "support/TempDir.h"

namespace vesk::cli {
namespace {

using namespace std::chrono_literals;

// A plain TCP client that sends requests exactly as written.
class RawClient {
 public:
  // A receive buffer of `receiveBuffer` bytes, when given, makes a client
  // that does not read stall the server's sends early.
  explicit RawClient(int port, int receiveBuffer = 0) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0) {
      setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    }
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

  void Send(const std::string& request) { send(fd_, request.data(), request.size(), MSG_NOSIGNAL); }

  // Everything until the server closes the connection.
  std::string ReadToEnd() {
    std::string answer;
    char buffer[65536];
    while (true) {
      auto got = recv(fd_, buffer, sizeof buffer, 0);
      if (got <= 0) {
        return answer;
      }
      answer.append(buffer, static_cast<std::size_t>(got));
    }
  }

  // Sends one request and reads one whole answer (head and declared body).
  std::string Exchange(const std::string& request) {
    Send(request);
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

std::string HeaderValue(const std::string& answer, const std::string& name) {
  auto at = answer.find("\r\n" + name + ": ");
  if (at == std::string::npos || at > answer.find("\r\n\r\n")) {
    return {};
  }
  at += name.size() + 4;
  return answer.substr(at, answer.find("\r\n", at) - at);
}

// Sets a file's modification time to the nanosecond.
void SetModified(const std::filesystem::path& file, std::time_t seconds, long nanoseconds) {
  timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

class ServeCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("secret.txt", "outside the served folder");
    dir.Write("site/a.txt", "0123456789");
    dir.Write("site/sub/index.html", "<p>index</p>");
    dir.Write("site/sub/name with space.txt", "spaced");
    std::filesystem::create_directory_symlink(dir.Path(), dir.Path() / "site/escape");
    Start(ServeCommand::Limits{});
  }

  // Serves the site folder on a free port; returns once it listens.
  void Start(ServeCommand::Limits limits) { Start(limits, {}); }
  void TearDown() override { StopServer(); }

  void Start(ServeCommand::Limits limits, std::vector<std::string> more) {
    StopServer();
    out = std::make_unique<vesktest::LineSink>();
    command = std::make_unique<ServeCommand>(limits);
    more.insert(more.begin(), {Site(), "--port", "0"});
    thread = std::thread([this, more] { exitCode = command->Run(more, out->Stream()); });
    ASSERT_TRUE(out->WaitForLine("Serving ")) << out->Text();
  }
  void StopServer() {
    if (thread.joinable()) {
      command->Stop();
      thread.join();
    }
  }
  int Port() const { return command->Port(); }

  std::string Site() const { return (dir.Path() / "site").string(); }
  std::string Ask(const std::string& request) { return RawClient(Port()).Exchange(request); }

  vesktest::TempDir dir;
  std::unique_ptr<vesktest::LineSink> out;
  std::unique_ptr<ServeCommand> command;
  int exitCode = -1;
  std::thread thread;
};

TEST_F(ServeCommandTest, ServesFilesBelowItsFolder) {
  ASSERT_GT(Port(), 0);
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
  std::filesystem::create_symlink(dir.Path() / "secret.txt", dir.Path() / "site/link.txt");
  std::filesystem::create_directories(dir.Path() / "site/linked");
  std::filesystem::create_symlink("../../secret.txt", dir.Path() / "site/linked/index.html");
  std::vector<std::string> hostile = {
      "/../secret.txt",
      "/sub/../../secret.txt",
      "/%2e%2e/secret.txt",
      "/sub/..%2f..%2fsecret.txt",
      "/..%5csecret.txt",
      "/escape/secret.txt",
      "/a.txt%00.png",
      "secret.txt",
      "//etc/passwd",
      "/%2E%2E/secret.txt",
      "/.%2e/secret.txt",
      "/..\\secret.txt",
      "/sub\\..\\..\\secret.txt",
      "/%2fetc/passwd",
      "/%2Fetc%2Fpasswd",
      "/C:/secret.txt",
      "/c:%5csecret.txt",
      "/link.txt",
      "/linked/",
      "/linked/index.html",
      "/%252e%252e/secret.txt",
      "/sub/%2e%2e/%2e%2e/secret.txt",
  };
  for (const auto& target : hostile) {
    SCOPED_TRACE(target);
    auto answer = Ask(Get(target));
    EXPECT_EQ(StatusLine(answer), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(answer.find("outside the served folder"), std::string::npos);
  }
}

// True when a connection to address:port is accepted.
bool CanConnect(const char* address, int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, address, &to.sin_addr);
  bool connected = connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  close(fd);
  return connected;
}

TEST_F(ServeCommandTest, ListensOnTheLoopbackAddressOnlyByDefault) {
  EXPECT_TRUE(CanConnect("127.0.0.1", Port()));
  // Another loopback address reaches any server bound to all addresses.
  EXPECT_FALSE(CanConnect("127.0.0.2", Port()));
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
  RawClient client(Port());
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
  StopServer();
  EXPECT_EQ(exitCode, 0);
  auto canonical = std::filesystem::canonical(Site()).string();
  auto text = out->Text();
  EXPECT_TRUE(text.starts_with("Serving " + canonical + " at http://127.0.0.1:")) << text;
  EXPECT_NE(text.find("GET /a.txt 200\n"), std::string::npos);
  EXPECT_NE(text.find("GET /missing.txt 404\n"), std::string::npos);
}

TEST_F(ServeCommandTest, ARewriteInTheSameSecondOrAnotherFileInPlaceGetsANewETag) {
  auto file = dir.Path() / "site/a.txt";
  SetModified(file, 1700000000, 100);
  auto first = HeaderValue(Ask(Get("/a.txt")), "ETag");
  ASSERT_FALSE(first.empty());

  // Same size, same second, a few nanoseconds later.
  dir.Write("site/a.txt", "abcdefghij");
  SetModified(file, 1700000000, 200);
  auto rewritten = Ask(Get("/a.txt", "Range: bytes=5-\r\nIf-Range: " + first + "\r\n"));
  EXPECT_EQ(StatusLine(rewritten), "HTTP/1.1 200 OK");
  EXPECT_EQ(Body(rewritten), "abcdefghij");
  auto second = HeaderValue(rewritten, "ETag");
  EXPECT_NE(second, first);

  // Another file of the same size and time moved into its place.
  auto other = dir.Write("site/a.new", "ABCDEFGHIJ");
  SetModified(other, 1700000000, 200);
  std::filesystem::rename(other, file);
  auto replaced = Ask(Get("/a.txt", "Range: bytes=5-\r\nIf-Range: " + second + "\r\n"));
  EXPECT_EQ(StatusLine(replaced), "HTTP/1.1 200 OK");
  EXPECT_EQ(Body(replaced), "ABCDEFGHIJ");
  EXPECT_NE(HeaderValue(replaced, "ETag"), second);

  auto resumed =
      Ask(Get("/a.txt", "Range: bytes=5-\r\nIf-Range: " + HeaderValue(replaced, "ETag") + "\r\n"));
  EXPECT_EQ(StatusLine(resumed), "HTTP/1.1 206 Partial Content");
  EXPECT_EQ(Body(resumed), "FGHIJ");
}

TEST_F(ServeCommandTest, ConnectionsPastTheLimitAreAnsweredBusy) {
  Start(ServeCommand::Limits{.maxConnections = 2});
  RawClient first(Port());
  RawClient second(Port());
  EXPECT_EQ(StatusLine(first.Exchange(Get("/a.txt"))), "HTTP/1.1 200 OK");
  EXPECT_EQ(StatusLine(second.Exchange(Get("/a.txt"))), "HTTP/1.1 200 OK");

  RawClient third(Port());
  auto refused = third.Exchange(Get("/a.txt"));
  EXPECT_EQ(StatusLine(refused), "HTTP/1.1 503 Service Unavailable");
  EXPECT_TRUE(HasHeader(refused, "Connection: close"));
  EXPECT_TRUE(HasHeader(refused, "Retry-After: 1"));
  EXPECT_EQ(Body(refused), "busy\n");
  EXPECT_EQ(third.ReadToEnd(), "") << "the refused connection is closed";

  // The connections already served go on.
  EXPECT_EQ(Body(first.Exchange(Get("/sub/"))), "<p>index</p>");
  EXPECT_EQ(Body(second.Exchange(Get("/a.txt"))), "0123456789");
  EXPECT_TRUE(out->WaitForLine("busy: refused a connection"));
}

TEST_F(ServeCommandTest, AClientThatStopsReadingIsCutOffAfterTheSendTimeOut) {
  constexpr std::size_t kSize = 16 << 20;
  dir.Write("site/big.bin", std::string(kSize, 'x'));
  Start(ServeCommand::Limits{.sendTimeout = 100ms});
  RawClient stalled(Port(), 4096);
  stalled.Send(Get("/big.bin"));
  ASSERT_TRUE(out->WaitForLine("GET /big.bin: send timed out, connection closed")) << out->Text();
  auto answer = stalled.ReadToEnd();
  EXPECT_EQ(StatusLine(answer), "HTTP/1.1 200 OK");
  EXPECT_EQ(HeaderValue(answer, "Content-Length"), std::to_string(kSize));
  EXPECT_LT(Body(answer).size(), kSize);
  EXPECT_EQ(Body(Ask(Get("/a.txt"))), "0123456789");
}

// A slowed answer still arrives whole, ranges included.
TEST_F(ServeCommandTest, ARateLimitedAnswerArrivesWhole) {
  dir.Write("site/big.bin", std::string(3000, 'x') + "end");
  Start(ServeCommand::Limits{}, {"--rate", "100000"});
  auto answer = Ask(Get("/big.bin"));
  EXPECT_EQ(StatusLine(answer), "HTTP/1.1 200 OK");
  EXPECT_EQ(Body(answer), std::string(3000, 'x') + "end");
  answer =
      Ask("GET /big.bin HTTP/1.1\r\nHost: x\r\nRange: bytes=2998-\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(Body(answer), "xxend");
}

TEST(ServeCommandArgsTest, ParsesOptionsWithDefaults) {
  auto options = ServeCommand::Parse({"res"});
  EXPECT_EQ(options.folder, "res");
  EXPECT_EQ(options.port, 8000);
  EXPECT_EQ(options.host, "127.0.0.1");
  EXPECT_EQ(options.rate, 0u);
  options = ServeCommand::Parse({"--port", "9001", "res", "--host", "0.0.0.0", "--rate", "5000"});
  EXPECT_EQ(options.port, 9001);
  EXPECT_EQ(options.host, "0.0.0.0");
  EXPECT_EQ(options.rate, 5000u);
  for (const auto& args : std::vector<std::vector<std::string>>{{},
                                                                {"res", "--port"},
                                                                {"res", "--port", "x"},
                                                                {"res", "--port", "70000"},
                                                                {"res", "other"},
                                                                {"res", "--rate"},
                                                                {"res", "--rate", "0"},
                                                                {"res", "--rate", "fast"},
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
      {{},
       2,
       "vesk serve: no folder to serve\nusage: vesk serve DIR [--port N] [--host H] [--rate "
       "BYTES]\n"},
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
