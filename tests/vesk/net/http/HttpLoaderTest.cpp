/*
 * Runs vesk::HttpLoader against a local test server, a temporary data folder, a captured console
 * and a clock the tests move by hand. A queue test first registers answers on the server, then
 * calls Download, whose outcome arrives through the events callback while a worker thread runs. It
 * therefore waits for the queue to end or for a given state before it reads events, console lines,
 * request counts or files. Uploads go to a raw socket instead, so that the exact bytes can be
 * compared. The last two tests need no server and check text helpers and task defaults.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/ExpectError.h"
#include "vesk/io/MobileUtil.h"
#include "vesk/net/http/HttpLoader.h"
#include "vesk/net/http/HttpTestSandbox.h"

namespace {

using namespace std::chrono_literals;
using vesk::HttpLoader;
using vesk::HttpTask;
using vesktest::FileText;
using vesktest::LoadEvent;
using vesktest::SameBytes;
using vesktest::ServedFile;
using vesktest::ServeMode;

class HttpLoaderTest : public vesktest::HttpTestSandbox {
 protected:
  // With no pause between attempts, the tests that expect three tries don't spend real time
  // waiting; the other timeouts keep their defaults.
  HttpLoaderTest() {
    vesk::HttpLoaderTimeouts timeouts;
    timeouts.retryPause = 0ms;
    loader.SetTimeouts(timeouts);
  }

  // The md5 is a made-up label such as "md5-one.bin", not a digest of the served bytes, and
  // downloads in these tests complete all the same. A timeout of 0 stays 0 for HFT_UNKNOWN, as the
  // last test shows.
  HttpTask Task(const std::string& path, const std::string& relaPath, float timeout = 0) {
    return HttpTask(server.Url(path), relaPath, "md5-" + relaPath, vesk::HFT_UNKNOWN, timeout);
  }

  // Lists folders as well as files, relative to the sandbox and with forward slashes, so one good
  // file gives "data", "data/good" and "data/good/f.bin".
  std::vector<std::string> Tree() const {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::recursive_directory_iterator(sandbox.Path())) {
      names.push_back(item.path().lexically_relative(sandbox.Path()).generic_string());
    }
    // Directory iteration has no fixed order, so the names are sorted before they are compared
    // with a literal list.
    std::sort(names.begin(), names.end());
    return names;
  }

  // GoogleTest builds a new fixture for each test, so a Stop, a cookie or a response limit set
  // here doesn't reach the next test. As a member of the derived class, it is destroyed before
  // anything the base class holds.
  HttpLoader loader;
};

// Takes one HTTP request on a loopback socket exactly as it was sent and
// answers "ok".
class RawHttpCapture {
 public:
  RawHttpCapture() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroing the address leaves the port at 0, which lets the system choose a free one;
    // getsockname reads it back below. A fixed port could clash with another process.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 1);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // The thread starts last because Serve uses listener_, which has to be listening by then.
    thread_ = std::thread([this] { Serve(); });
  }
  ~RawHttpCapture() {
    // If no client ever connected, Serve is still blocked in accept. On Linux the shutdown wakes
    // it with an error, it returns, and the join can finish; joining first would hang.
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }

  int Port() const { return port_; }
  // Blocks until Serve has stored the request. After 20 seconds without one it returns the empty
  // string, so a test fails on its contents instead of hanging.
  std::string Request() {
    std::unique_lock lock(mutex_);
    done_.wait_for(lock, std::chrono::seconds(20), [this] { return finished_; });
    return request_;
  }

 private:
  void Serve() {
    int connection = accept(listener_, nullptr, nullptr);
    if (connection < 0) {
      return;
    }
    std::string text;
    char buffer[4096];
    // npos means that the full size isn't known yet. A request without a Content-Length is read
    // until the peer closes or an error occurs.
    std::size_t expected = std::string::npos;
    while (expected == std::string::npos || text.size() < expected) {
      auto count = recv(connection, buffer, sizeof buffer, 0);
      if (count <= 0) {
        break;
      }
      text.append(buffer, static_cast<std::size_t>(count));
      // The whole text is searched again after each recv, because the blank line or the header
      // name may be split between two reads.
      auto headEnd = text.find("\r\n\r\n");
      auto lengthAt = text.find("Content-Length: ");
      if (expected == std::string::npos && headEnd != std::string::npos &&
          lengthAt != std::string::npos) {
        // The total is the head, the 4 bytes of the blank line and the body; 16 is the length of
        // "Content-Length: ". With headEnd at 200 and a length of 50, reading stops at 254 bytes.
        expected = headEnd + 4 + std::stoul(text.substr(lengthAt + 16));
      }
    }
    std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    // Without MSG_NOSIGNAL, a client that has already closed would raise SIGPIPE and end the whole
    // test process.
    send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
    close(connection);
    // The request is published only after the answer has gone out, so the client may report
    // completion first. That is why Request waits on the condition instead of just reading the
    // field.
    std::lock_guard lock(mutex_);
    request_ = text;
    finished_ = true;
    done_.notify_all();
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::string request_;
};

// Keeps the order in which the events were recorded, so a comparison checks the sequence as well
// as the states.
std::vector<vesk::ELoadState> States(const std::vector<LoadEvent>& events) {
  std::vector<vesk::ELoadState> states;
  for (const auto& e : events) {
    states.push_back(e.state);
  }
  return states;
}

// The queue runs in order: a.txt completes, b.txt was never registered and gets a 404, and that
// ends the queue with c.txt still waiting.
TEST_F(HttpLoaderTest, AQueueStopsAtAMissingFileAndNeverTriesTheRest) {
  server.Serve("/a.txt", "first file");
  server.Serve("/c.txt", "third file");
  // HS_SUCCESS here doesn't mean that the files arrived: this queue ends in HS_NOFILE. The result
  // of each task comes through the callback.
  ASSERT_EQ(
      loader.Download(std::deque<HttpTask>{Task("/a.txt", "res/a.txt"), Task("/b.txt", "res/b.txt"),
                                           Task("/c.txt", "res/c.txt")},
                      events.Callback()),
      vesk::HS_SUCCESS);
  EXPECT_TRUE(loader.ThreadHasStart());
  ASSERT_TRUE(WaitForQueueEnd());
  EXPECT_EQ(States(events.EventsOf(server.Url("/a.txt"))),
            std::vector<vesk::ELoadState>{vesk::HS_COMPLETED});
  EXPECT_EQ(States(events.EventsOf(server.Url("/b.txt"))),
            std::vector<vesk::ELoadState>{vesk::HS_NOFILE});
  EXPECT_TRUE(events.EventsOf(server.Url("/c.txt")).empty());
  // The missing event alone could mean an unreported download; the request count shows that c.txt
  // was never asked for.
  EXPECT_EQ(server.CountRequests("GET", "/c.txt"), 0u);
  EXPECT_EQ(FileText(Data() / "res/a.txt"), "first file");
  EXPECT_FALSE(std::filesystem::exists(Data() / "res/b.txt"));
  EXPECT_TRUE(HasLine("HotFixUpdate-----http download thread startup."));
  EXPECT_TRUE(HasLine("load exception : The remote server returned an error: (404)."));
  EXPECT_TRUE(HasLine("file not exist" + server.Url("/b.txt")));
  EXPECT_TRUE(HasLine("-----http download thread stop, curState =HS_NOFILE"));
  // The current task stays on the one that ended the queue, so a caller can still find out which
  // file was missing.
  EXPECT_EQ(loader.CurrTask().url, server.Url("/b.txt"));
}

TEST_F(HttpLoaderTest, ACompletedFileReportsItsLengthAndSpeed) {
  server.Serve("/one.bin", std::string(3000, 'x'));
  loader.Download(std::deque<HttpTask>{Task("/one.bin", "one.bin")}, events.Callback());
  ASSERT_TRUE(WaitForQueueEnd());
  auto got = events.Events();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].state, vesk::HS_COMPLETED);
  // Whole numbers of this size are exact in a float, so the byte counts and speeds can be compared
  // without a tolerance.
  EXPECT_EQ(got[0].increment, 3000.0f);
  EXPECT_EQ(got[0].speed, 300000.0f);  // no report before: the bytes times 100
  EXPECT_EQ(got[0].length, 3000);
  EXPECT_TRUE(HasLine("-----http download thread stop, curState =HS_SUCCESS"));
}

// The answer announces 4000 bytes but delivers fewer. The three attempts end in a single
// HS_FAILURE event; the retries show up only in the console and in the server's request count.
TEST_F(HttpLoaderTest, AShortAnswerIsTriedThreeTimesThenFailsAndKeepsTheOldFile) {
  server.Serve("/half.bin", ServedFile(std::string(4000, 'h')).WithMode(ServeMode::HalfBody));
  std::ofstream(Data() / "half.bin") << "the previous version";
  loader.Download(std::deque<HttpTask>{Task("/half.bin", "half.bin")}, events.Callback());
  ASSERT_TRUE(WaitForQueueEnd());
  EXPECT_EQ(server.CountRequests("GET", "/half.bin"), 3u);
  auto got = events.Events();
  ASSERT_EQ(States(got), std::vector<vesk::ELoadState>{vesk::HS_FAILURE});
  // The length is the one the server announced, not the number of bytes that arrived.
  EXPECT_EQ(got[0].length, 4000);
  auto errors = console.Texts(engine::LogSeverity::Error);
  for (int attempt = 1; attempt <= 3; ++attempt) {
    // std::find compares whole strings, so the logged text must match exactly, for example ending
    // in ", try count:1:" for the first attempt.
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "Http download:" + server.Url("/half.bin") +
                            ", try count:" + std::to_string(attempt) + ":"),
              errors.end());
  }
  // The unfinished bytes never touch the target: the old version survives and the part file is
  // gone.
  EXPECT_EQ(FileText(Data() / "half.bin"), "the previous version");
  EXPECT_FALSE(std::filesystem::exists(Data() / "half.bin.part"));
}

// An empty body counts as a failed attempt, so it is asked for three times. Unlike a 404, the
// final failure doesn't end the queue, and the next file still completes.
TEST_F(HttpLoaderTest, WrongStatusesAndMissingLengthsAreRetriedLikeShortAnswers) {
  server.Serve("/empty.bin", "");
  server.Serve("/ok.bin", "fine");
  loader.Download(std::deque<HttpTask>{Task("/empty.bin", "empty.bin"), Task("/ok.bin", "ok.bin")},
                  events.Callback());
  ASSERT_TRUE(WaitForQueueEnd());
  EXPECT_EQ(server.CountRequests("GET", "/empty.bin"), 3u);
  EXPECT_EQ(States(events.Events()),
            (std::vector<vesk::ELoadState>{vesk::HS_FAILURE, vesk::HS_COMPLETED}));
  EXPECT_FALSE(std::filesystem::exists(Data() / "empty.bin"));
}

TEST_F(HttpLoaderTest, AddressesWithoutAKnownSchemeCompleteAtOnce) {
  // A relative path, a scheme the loader doesn't handle, and a text shorter than any scheme, which
  // a prefix check must cope with. Each is reported as completed with 1 for increment, speed and
  // length, with no request made and no file written.
  std::vector<std::string> addresses = {"Android/ui.zpk", "ftp://127.0.0.1/x.bin", "htt"};
  std::deque<HttpTask> queue;
  for (const auto& address : addresses) {
    queue.emplace_back(address, "local.bin", "", vesk::HFT_SIMPLE, 0);
  }
  loader.Download(queue, events.Callback());
  ASSERT_TRUE(WaitForQueueEnd());
  auto got = events.Events();
  ASSERT_EQ(got.size(), addresses.size());
  for (const auto& e : got) {
    EXPECT_EQ(e.state, vesk::HS_COMPLETED);
    EXPECT_EQ(e.increment, 1.0f);
    EXPECT_EQ(e.speed, 1.0f);
    EXPECT_EQ(e.length, 1);
  }
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_TRUE(std::filesystem::is_empty(Data()));
}

TEST_F(HttpLoaderTest, PathsLeavingTheDataFolderFailAndWriteNothing) {
  server.Serve("/f.bin", "payload");
  // Covers a plain step up, a step up hidden behind a subfolder ("sub/.." cancels out and the
  // second ".." leaves), an absolute path, a drive letter, backslashes and an empty path. The
  // drive and backslash forms must fail even where they would be ordinary file names.
  std::vector<std::string> hostile = {
      "../escaped.bin", "sub/../../escaped.bin", (sandbox.Path() / "escaped.bin").string(),
      "C:/escaped.bin", "..\\escaped.bin",       ""};
  std::deque<HttpTask> queue;
  for (const auto& path : hostile) {
    queue.push_back(Task("/f.bin", path));
  }
  queue.push_back(Task("/f.bin", "good/f.bin"));
  loader.Download(queue, events.Callback());
  ASSERT_TRUE(WaitForQueueEnd());
  auto got = events.Events();
  ASSERT_EQ(got.size(), hostile.size() + 1);
  for (std::size_t i = 0; i < hostile.size(); ++i) {
    EXPECT_EQ(got[i].state, vesk::HS_FAILURE) << hostile[i];
  }
  EXPECT_EQ(got.back().state, vesk::HS_COMPLETED);
  // Tree starts at the sandbox, one level above the data folder, so an "escaped.bin" written
  // beside "data" would show up here.
  EXPECT_EQ(Tree(), (std::vector<std::string>{"data", "data/good", "data/good/f.bin"}));
  // The single request belongs to the good task: the bad paths are refused before anything is
  // fetched.
  EXPECT_EQ(server.CountRequests("GET", "/f.bin"), 1u);
}

// Symbolic links inside the data folder point to a place outside it. Each such task must fail, the
// outside must stay as it was, and the queue must still go on to the good file.
TEST_F(HttpLoaderTest, PlantedLinksNeverLeadOutOfTheDataFolder) {
  server.Serve("/f.bin", "payload");
  auto outside = Outside();
  auto untouched = vesktest::Snapshot(outside);
  struct Case {
    std::string planted;  // a link below the data folder
    std::filesystem::path pointsTo;
    std::string relaPath;
  };
  // The links sit in four places: a part file leading to a file, a part file leading to a folder,
  // a parent folder of the target, and the target itself.
  std::vector<Case> cases = {
      {"a.bin.part", outside / "victim.txt", "a.bin"},
      {"b.bin.part", outside, "b.bin"},
      {"c", outside, "c/c.bin"},
      {"d.bin", outside / "victim.txt", "d.bin"},
  };
  std::deque<HttpTask> queue;
  for (const auto& c : cases) {
    std::filesystem::create_symlink(c.pointsTo, Data() / c.planted);
    queue.push_back(Task("/f.bin", c.relaPath));
  }
  queue.push_back(Task("/f.bin", "good.bin"));
  loader.Download(queue, events.Callback());
  ASSERT_TRUE(WaitForQueueEnd());
  EXPECT_EQ(States(events.Events()),
            (std::vector<vesk::ELoadState>{vesk::HS_FAILURE, vesk::HS_FAILURE, vesk::HS_FAILURE,
                                           vesk::HS_FAILURE, vesk::HS_COMPLETED}));
  EXPECT_EQ(vesktest::Snapshot(outside), untouched);
  // Renaming a planted part onto its target would turn the target into a link, even if nothing had
  // been written through it.
  EXPECT_FALSE(std::filesystem::is_symlink(Data() / "a.bin"));
  EXPECT_FALSE(std::filesystem::is_symlink(Data() / "b.bin"));
  EXPECT_EQ(FileText(Data() / "good.bin"), "payload");
}

// A 503 is reported as HS_TIMEOUT and the task goes back in the queue. Such a queue doesn't end
// while the server stays busy, so the test has to call Stop before it waits for the end.
TEST_F(HttpLoaderTest, ServerErrorsAreRequeuedUntilTheLoaderStops) {
  server.Serve("/busy.bin", ServedFile("x").WithStatus(503));
  loader.Download(std::deque<HttpTask>{Task("/busy.bin", "busy.bin")}, events.Callback());
  ASSERT_TRUE(vesktest::Eventually([&] { return server.CountRequests("GET", "/busy.bin") >= 3; }));
  loader.Stop();
  ASSERT_TRUE(WaitForQueueEnd());
  auto states = States(events.Events());
  // The count is a lower bound because further attempts may run between the third request and the
  // Stop.
  EXPECT_GE(states.size(), 3u);
  EXPECT_TRUE(std::all_of(states.begin(), states.end(),
                          [](auto state) { return state == vesk::HS_TIMEOUT; }));
  EXPECT_TRUE(HasLine("-----http download thread stop, curState =HS_TIMEOUT"));
  EXPECT_FALSE(std::filesystem::exists(Data() / "busy.bin"));
}

TEST_F(HttpLoaderTest, AStalledTaskTimesOutRemovesItsPartAndGoesBackInTheQueue) {
  server.Serve("/stall.bin", ServedFile(std::string(4000, 's')).WithMode(ServeMode::StallBody));
  loader.Download(std::deque<HttpTask>{Task("/stall.bin", "stall.bin", 0.5f)}, events.Callback());
  // The clock may move only once the transfer is really stuck halfway; advancing it earlier would
  // test a different stage of the task.
  ASSERT_TRUE(server.WaitForStalls(1));
  // Exactly 0.5 seconds is still within the limit. The extra millisecond below takes the elapsed
  // time to 0.501, and only then does the task time out.
  clock.Advance(0.5);
  EXPECT_TRUE(events.Events().empty());
  clock.Advance(0.001);
  ASSERT_TRUE(events.WaitFor(vesk::HS_TIMEOUT));
  // The second request proves that the task that timed out was queued again and not dropped.
  ASSERT_TRUE(vesktest::Eventually([&] { return server.CountRequests("GET", "/stall.bin") >= 2; }));
  // Stop comes before Release, so the queue has already been told to end when the held answers are
  // let go.
  loader.Stop();
  server.Release();
  ASSERT_TRUE(WaitForQueueEnd());
  auto first = events.Events().at(0);
  EXPECT_EQ(first.state, vesk::HS_TIMEOUT);
  EXPECT_EQ(first.increment, 0.0f);
  EXPECT_EQ(first.length, 0);
  EXPECT_TRUE(std::filesystem::is_empty(Data()));
}

// A Stop made before Download still applies: the queue ends without an event or a request, and
// Download doesn't reset it.
TEST_F(HttpLoaderTest, AStoppedLoaderEndsEveryLaterQueueAtOnce) {
  server.Serve("/a.txt", "a");
  loader.Stop();
  loader.Download(std::deque<HttpTask>{Task("/a.txt", "a.txt")}, events.Callback());
  ASSERT_TRUE(WaitForQueueEnd());
  EXPECT_TRUE(events.Events().empty());
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpLoaderTest, ProgressReportsAddUpToTheFile) {
  // Half a second passes before each piece goes out.
  server.Serve("/slow.bin", ServedFile(std::string(6000, 'p')).BeforeEachPiece(1000, [&] {
    clock.Advance(0.5);
  }));
  loader.Download(std::deque<HttpTask>{Task("/slow.bin", "slow.bin")}, events.Callback());
  ASSERT_TRUE(WaitForQueueEnd());
  auto got = events.Events();
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got.back().state, vesk::HS_COMPLETED);
  float total = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].length, 6000);
    if (i + 1 < got.size()) {
      EXPECT_EQ(got[i].state, vesk::HS_LOADING);
      // With half a second between reports, the speed is the increment divided by 0.5: 1000 bytes
      // give 2000 per second. The last event is the completion and is left out of this check.
      EXPECT_EQ(got[i].speed, got[i].increment * 2);
    }
    // Each increment counts only the bytes since the previous report, so together, including the
    // completion's own, they must give the file size with nothing lost or counted twice.
    total += got[i].increment;
  }
  EXPECT_EQ(total, 6000.0f);
  EXPECT_EQ(FileText(Data() / "slow.bin"), std::string(6000, 'p'));
}

// The client's port identifies its connection, so five requests from one port mean that the
// connection was kept open between the tasks.
TEST_F(HttpLoaderTest, TheTasksOfOneQueueShareAConnection) {
  std::deque<HttpTask> queue;
  for (int i = 0; i < 5; ++i) {
    auto name = "/f" + std::to_string(i) + ".txt";
    server.Serve(name, "file " + std::to_string(i));
    queue.push_back(Task(name, "many" + name));
  }
  loader.Download(queue, events.Callback());
  ASSERT_TRUE(WaitForQueueEnd());
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 5u);
  for (const auto& request : requests) {
    EXPECT_EQ(request.remotePort, requests[0].remotePort);
  }
  EXPECT_EQ(FileText(Data() / "many/f4.txt"), "file 4");
}

// Each worker keeps a connection of its own; slow answers make the queue's
// files overlap, so several connections serve it.
TEST_F(HttpLoaderTest, AQueueWithSeveralTransfersFetchesEveryFileOverSeveralConnections) {
  std::deque<HttpTask> queue;
  for (int i = 0; i < 16; ++i) {
    auto name = "/p" + std::to_string(i) + ".txt";
    // Four pieces with pauses keep each transfer busy long enough for the others to take tasks.
    // With instant answers, one worker could empty the queue alone and the check for more than one
    // port would fail.
    server.Serve(name, ServedFile(std::string(400, static_cast<char>('a' + i)))
                           .InPieces(100, std::chrono::milliseconds(5)));
    queue.push_back(Task(name, "par" + name));
  }
  loader.Download(queue, events.Callback(), 4);
  ASSERT_TRUE(WaitForQueueEnd());
  std::set<int> ports;
  for (const auto& request : server.Requests()) {
    ports.insert(request.remotePort);
  }
  EXPECT_GT(ports.size(), 1u);
  // The queue was given 4 transfers, and one connection per transfer is the upper limit.
  EXPECT_LE(ports.size(), 4u);
  for (int i = 0; i < 16; ++i) {
    auto name = "/p" + std::to_string(i) + ".txt";
    EXPECT_EQ(States(events.EventsOf(server.Url(name))),
              std::vector<vesk::ELoadState>{vesk::HS_COMPLETED});
    EXPECT_EQ(FileText(Data() / ("par" + name)), std::string(400, static_cast<char>('a' + i)));
  }
  EXPECT_FALSE(loader.Working());
}

// Written in place, a file needs no part beside it: a link planted where
// the part would be is neither used nor removed. The digest taken while the
// bytes arrived comes with the completed task, and only when asked for.
TEST_F(HttpLoaderTest, AQueueWrittenInPlaceUsesNoPartAndReportsTheDigestOfWhatArrived) {
  // The 3004 bytes arrive as four pieces of 700 and one of 204, so the digest has to be carried
  // from piece to piece. The different ending makes a lost or misplaced last piece visible.
  const std::string body = std::string(3000, 'q') + "tail";
  server.Serve("/d.bin", ServedFile(body).InPieces(700, std::chrono::milliseconds(0)));
  const std::string bodyDigest =
      vesk::MobileUtil::GenMD5(std::vector<std::uint8_t>(body.begin(), body.end()));
  struct Case {
    bool inPlace;
    bool digests;
    std::string expectedDigest;
  };
  // In place with a digest, in place without one, and through a part file with one. The middle
  // case expects an empty receivedMd5.
  const Case cases[] = {{true, true, bodyDigest}, {true, false, ""}, {false, true, bodyDigest}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.inPlace) + std::to_string(c.digests));
    // Each case starts from an empty data folder with a fresh link. remove_all deletes the link
    // itself and not the file it points to, so the victim outlives the loop.
    std::filesystem::remove_all(Data());
    std::filesystem::create_directories(Data());
    std::filesystem::create_symlink(Outside() / "victim.txt", Data() / "a.bin.part");
    auto untouched = vesktest::Snapshot(Outside());
    // With two transfers, the callback may run on two threads at once, so the map and the list it
    // fills need a lock.
    std::mutex mutex;
    std::map<std::string, std::string> digests;
    std::vector<vesk::ELoadState> states;
    vesk::HttpQueueOptions options;
    options.transfers = 2;
    options.writeInPlace = c.inPlace;
    options.takeDigests = c.digests;
    console.Clear();
    loader.Download(
        std::deque<HttpTask>{Task("/d.bin", "a.bin"), Task("/d.bin", "sub/b.bin")},
        [&](vesk::ELoadState state, const HttpTask& task, float, float, std::int32_t) {
          std::lock_guard lock(mutex);
          if (state == vesk::HS_COMPLETED) {
            // Both tasks fetch the same address, so only the relative path tells their results
            // apart.
            digests[task.relaPath] = task.receivedMd5;
          }
          states.push_back(state);
          return true;
        },
        options);
    ASSERT_TRUE(WaitForQueueEnd());
    std::lock_guard lock(mutex);
    if (c.inPlace) {
      EXPECT_EQ(digests, (std::map<std::string, std::string>{{"a.bin", c.expectedDigest},
                                                             {"sub/b.bin", c.expectedDigest}}));
      EXPECT_TRUE(SameBytes(FileText(Data() / "a.bin"), body));
      EXPECT_TRUE(std::filesystem::is_symlink(Data() / "a.bin.part"));
    } else {
      // Through a part file, a planted link there still fails the task.
      EXPECT_EQ(digests, (std::map<std::string, std::string>{{"sub/b.bin", c.expectedDigest}}));
      EXPECT_EQ(std::count(states.begin(), states.end(), vesk::HS_FAILURE), 1);
      EXPECT_FALSE(std::filesystem::exists(Data() / "a.bin"));
    }
    EXPECT_TRUE(SameBytes(FileText(Data() / "sub/b.bin"), body));
    EXPECT_FALSE(std::filesystem::exists(Data() / "sub/b.bin.part"));
    EXPECT_EQ(vesktest::Snapshot(Outside()), untouched);
  }
}

// Written in place, the unfinished bytes sit under the final name. The timeout has to remove that
// file itself, or a cut-off download would look like a finished one.
TEST_F(HttpLoaderTest, AStalledFileWrittenInPlaceIsRemovedWhenItTimesOut) {
  server.Serve("/stall.bin", ServedFile(std::string(4000, 's')).WithMode(ServeMode::StallBody));
  vesk::HttpQueueOptions options;
  options.writeInPlace = true;
  options.takeDigests = true;
  loader.Download(std::deque<HttpTask>{Task("/stall.bin", "stall.bin", 0.5f)}, events.Callback(),
                  options);
  ASSERT_TRUE(server.WaitForStalls(1));
  // The file must exist before the clock moves; otherwise the empty folder at the end would prove
  // nothing about removal.
  ASSERT_TRUE(vesktest::Eventually([&] { return std::filesystem::exists(Data() / "stall.bin"); }));
  clock.Advance(0.501);
  ASSERT_TRUE(events.WaitFor(vesk::HS_TIMEOUT));
  loader.Stop();
  server.Release();
  ASSERT_TRUE(WaitForQueueEnd());
  EXPECT_TRUE(std::filesystem::is_empty(Data()));
}

// Two transfers start with q0 and q1, and q1 is the missing one. Its 404 has to stop the other
// worker too, although that one is in the middle of a good file.
TEST_F(HttpLoaderTest, AMissingFileStopsEveryTransferOfTheQueueFromTakingMore) {
  std::deque<HttpTask> queue;
  for (int i = 0; i < 20; ++i) {
    auto name = "/q" + std::to_string(i) + ".txt";
    if (i != 1) {
      // Pieces sent 20 milliseconds apart keep q0 running while the 404 for q1 comes back.
      server.Serve(name,
                   ServedFile(std::string(200, 'q')).InPieces(50, std::chrono::milliseconds(20)));
    }
    queue.push_back(Task(name, "q" + name));
  }
  loader.Download(queue, events.Callback(), 2);
  ASSERT_TRUE(WaitForQueueEnd());
  std::size_t fetched = 0;
  for (int i = 0; i < 20; ++i) {
    fetched += server.CountRequests("GET", "/q" + std::to_string(i) + ".txt");
  }
  // The first two, the one running beside the missing file, and no more.
  EXPECT_LE(fetched, 3u);
  EXPECT_TRUE(events.EventsOf(server.Url("/q19.txt")).empty());
  EXPECT_TRUE(HasLine("-----http download thread stop, curState =HS_NOFILE"));
  auto texts = console.Texts();
  // The startup line belongs to the queue and not to each transfer, so two workers still log it
  // once.
  EXPECT_EQ(
      std::count(texts.begin(), texts.end(), "HotFixUpdate-----http download thread startup."), 1);
}

TEST_F(HttpLoaderTest, LocalFileAddressesAreCopied) {
  sandbox.Write("source/local.txt", "from disk");
  std::deque<HttpTask> queue;
  queue.emplace_back("file://" + (sandbox.Path() / "source/local.txt").string(), "copy.txt", "",
                     vesk::HFT_SIMPLE, 0);
  queue.emplace_back("file://" + (sandbox.Path() / "source/none.txt").string(), "none.txt", "",
                     vesk::HFT_SIMPLE, 0);
  loader.Download(queue, events.Callback());
  ASSERT_TRUE(WaitForQueueEnd());
  EXPECT_EQ(States(events.Events()),
            (std::vector<vesk::ELoadState>{vesk::HS_COMPLETED, vesk::HS_NOFILE}));
  EXPECT_EQ(FileText(Data() / "copy.txt"), "from disk");
}

TEST_F(HttpLoaderTest, AnEmptyQueueStartsNothing) {
  // The spelled-out argument types choose between the queue and the single-task overloads. An
  // empty queue returns HS_SUCCESS but logs an error and starts no thread, so the return value
  // alone doesn't show that work began.
  EXPECT_EQ(loader.Download(std::deque<HttpTask>{}, events.Callback()), vesk::HS_SUCCESS);
  EXPECT_EQ(console.Texts(engine::LogSeverity::Error),
            std::vector<std::string>{"HttpLoader.Download workQueue.Count==0"});
  EXPECT_FALSE(loader.ThreadHasStart());
  EXPECT_EQ(loader.Download(std::optional<HttpTask>{}, events.Callback()), vesk::HS_SUCCESS);
  EXPECT_EQ(loader.Upload(std::optional<HttpTask>{}, events.Callback()), vesk::HS_SUCCESS);
}

TEST_F(HttpLoaderTest, AOneTaskDownloadReplacesTheWholeFile) {
  server.Serve("/single.txt", "short");
  // The old content is longer than the new one, so writing over it without cutting the file would
  // leave a tail behind "short".
  std::ofstream(Data() / "single.txt") << "a much longer previous content";
  ASSERT_EQ(loader.Download(std::optional(Task("/single.txt", "single.txt")), events.Callback()),
            vesk::HS_SUCCESS);
  ASSERT_TRUE(events.WaitFor(vesk::HS_COMPLETED));
  EXPECT_EQ(FileText(Data() / "single.txt"), "short");
  loader.Download(std::optional(Task("/missing.txt", "missing.txt")), events.Callback());
  // A single download reports a missing file as HS_FAILURE with length -1, where a queue reports
  // HS_NOFILE.
  ASSERT_TRUE(events.WaitFor(vesk::HS_FAILURE));
  auto failure = events.EventsOf(server.Url("/missing.txt")).at(0);
  EXPECT_EQ(failure.length, -1);
  EXPECT_FALSE(std::filesystem::exists(Data() / "missing.txt"));
}

TEST_F(HttpLoaderTest, AOneTaskDownloadOfAShortAnswerFails) {
  server.Serve("/half.bin", ServedFile(std::string(2000, 'h')).WithMode(ServeMode::HalfBody));
  loader.Download(std::optional(Task("/half.bin", "half.bin")), events.Callback());
  ASSERT_TRUE(events.WaitFor(vesk::HS_FAILURE));
  EXPECT_EQ(events.Events().back().length, 2000);
  EXPECT_TRUE(std::filesystem::is_empty(Data()));
}

// The body is compared byte for byte, so a change to the loader's part header or line ends has to
// be repeated in the expected text here.
TEST_F(HttpLoaderTest, AnUploadSendsTheFileAsOneMultipartPart) {
  std::string content(10000, 'u');
  std::ofstream(Data() / "up.bin") << content;
  RawHttpCapture capture;
  HttpTask task("http://127.0.0.1:" + std::to_string(capture.Port()) + "/upload", "up.bin", "",
                vesk::HFT_UNKNOWN, 0);
  loader.Upload(std::optional(task), events.Callback());
  ASSERT_TRUE(events.WaitFor(vesk::HS_COMPLETED));
  auto request = capture.Request();
  auto prefix = std::string("Content-Type: multipart/form-data; boundary=");
  auto at = request.find(prefix);
  ASSERT_NE(at, std::string::npos);
  // Takes the text from the end of the prefix up to the line's end; the loader picks the boundary,
  // so the test has to read it from the request.
  auto boundary = request.substr(at + prefix.size(), request.find("\r\n", at) - at - prefix.size());
  EXPECT_TRUE(boundary.starts_with("----------------------------"));
  auto expected =
      "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\";filename=\"" +
      (Data() / "up.bin").string() + "\"\r\n Content-Type: application/octet-stream\r\n\r\n" +
      content + "\r\n--" + boundary + "--\r\n";
  // The first blank line ends the request head. The part has a head and a blank line of its own,
  // which must stay in the body.
  auto body = request.substr(request.find("\r\n\r\n") + 4);
  EXPECT_EQ(body, expected);
  EXPECT_NE(request.find("Content-Length: " + std::to_string(expected.size()) + "\r\n"),
            std::string::npos);
  // The event reports the file's 10000 bytes, whereas Content-Length also covers the boundaries
  // and the part header.
  EXPECT_EQ(events.Events().back().length, 10000);
}

// The local file is checked before the server is contacted, so the failure leaves no request
// behind.
TEST_F(HttpLoaderTest, AnUploadOfAMissingFileFails) {
  loader.Upload(std::optional(Task("/upload", "none.bin")), events.Callback());
  ASSERT_TRUE(events.WaitFor(vesk::HS_FAILURE));
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpLoaderTest, FormRequestsSendFieldsAndCookies) {
  server.Serve("/form", "answer");
  // Empty path and domain put no limit on the first cookie, and the second matches the request
  // path. The third belongs to another host, so it must be missing from the header in both
  // requests.
  loader.AddCookie("session", "s1", "", "");
  loader.AddCookie("scoped", "s2", "/form", "");
  loader.AddCookie("elsewhere", "s3", "/", "example.com");
  auto task = Task("/form", "");
  task.args = {{"name", "a b&c"}, {"lang", "中"}};
  EXPECT_EQ(loader.DoPost(task), "answer");
  EXPECT_EQ(loader.DoGet(task), "answer");
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "POST");
  // Fields keep the order they were given in. A space becomes "+", "&" becomes "%26" so that it
  // can't split the field, and the Chinese character becomes its three UTF-8 bytes in lower-case
  // hex.
  EXPECT_EQ(requests[0].body, "name=a+b%26c&lang=%e4%b8%ad");
  EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded;charset=utf8");
  EXPECT_EQ(requests[0].headers.find("Cookie")->second, "session=s1; scoped=s2");
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].headers.find("Cookie")->second, "session=s1; scoped=s2");
  auto missing = Task("/none", "");
  EXPECT_THROW(loader.DoGet(missing), std::runtime_error);
}

TEST_F(HttpLoaderTest, CookiesThatWouldBreakTheHeaderAreRefused) {
  server.Serve("/form", "answer");
  // Line breaks in a value or a name would start a new header line, and a lone line feed is
  // refused as well. The last value is given its length because a plain literal would end at the
  // zero byte.
  std::vector<std::pair<std::string, std::string>> hostile = {
      {"a", "b\r\nX-Injected: yes"},
      {"a\r\nX-Injected: yes\r\nb", "c"},
      {"a", "b\nX-Injected: yes"},
      {"a", std::string("b\0c", 3)},
  };
  for (const auto& [name, value] : hostile) {
    EXPECT_THROW(loader.AddCookie(name, value, "", ""), std::invalid_argument) << name << value;
  }
  loader.AddCookie("fine", "1", "", "");
  EXPECT_EQ(loader.DoGet(Task("/form", "")), "answer");
  auto received = server.Requests().at(0);
  EXPECT_EQ(received.headers.count("X-Injected"), 0u);
  // A refused cookie must not be stored even in part: the header holds only the one added
  // afterwards.
  EXPECT_EQ(received.headers.find("Cookie")->second, "fine=1");
}

// The endless answer never finishes, so the limit has to be applied while the bytes arrive. A body
// of exactly 1000 bytes still passes, which makes the limit inclusive.
TEST_F(HttpLoaderTest, AFormAnswerLargerThanTheLimitFailsTheRequest) {
  server.Serve("/endless", ServedFile("e").WithMode(ServeMode::Endless));
  server.Serve("/fits", std::string(1000, 'f'));
  loader.SetMaxResponseBytes(1000);
  vesktest::ExpectError<std::runtime_error>([&] { loader.DoGet(Task("/endless", "")); },
                                            "The response body is larger than 1000 bytes");
  vesktest::ExpectError<std::runtime_error>([&] { loader.DoPost(Task("/endless", "")); },
                                            "The response body is larger than 1000 bytes");
  EXPECT_EQ(loader.DoGet(Task("/fits", "")), std::string(1000, 'f'));
  server.Release();
}

TEST_F(HttpLoaderTest, LengthsAndAvailabilityComeFromTheServer) {
  server.Serve("/len.bin", std::string(1234, 'l'));
  EXPECT_EQ(loader.GetFileLength(server.Url("/len.bin")), 1234);
  EXPECT_EQ(loader.GetFileLength(server.Url("/none")), -1);
  EXPECT_TRUE(HttpLoader::IsWebResourceAvailable(server.Url("/len.bin")));
  EXPECT_FALSE(HttpLoader::IsWebResourceAvailable(server.Url("/none")));
  // Nothing is expected to listen on port 1, so this covers a failed connection, which must give
  // false and not an exception.
  EXPECT_FALSE(HttpLoader::IsWebResourceAvailable("http://127.0.0.1:1/x"));
}

TEST(HttpLoaderHelpersTest, TextHelpers) {
  EXPECT_EQ(HttpLoader::GetUrlType("file:///x"), vesk::URL_STREAM);
  EXPECT_EQ(HttpLoader::GetUrlType("https://x"), vesk::URL_HTTP);
  EXPECT_EQ(HttpLoader::GetUrlType("jar:file://x"), vesk::URL_LOCAL);
  EXPECT_EQ(HttpLoader::GetUrlType("fi"), vesk::URL_LOCAL);
  EXPECT_EQ(HttpLoader::GetFileName("http://h/a/b.zip"), "b.zip");
  EXPECT_EQ(HttpLoader::GetFileName("b.zip"), "b.zip");
  // Both slashes separate folders and the last one of either kind decides; the separators in front
  // of it are kept as they were.
  EXPECT_EQ(HttpLoader::GetFileDirectory("a\\b/c\\d.txt"), "a\\b/c");
  EXPECT_EQ(HttpLoader::GetFileDirectory("a/b/d.txt"), "a/b");
  EXPECT_EQ(HttpLoader::GetFileDirectory("d.txt"), "");
  // An address without "?" gets "?&" before the first argument, while one already ending in "&"
  // gets the argument directly.
  EXPECT_EQ(HttpLoader::CombineUrl("http://h/p", {{"a", "1"}, {"b", "x y"}}),
            "http://h/p?&a=1&b=x+y");
  EXPECT_EQ(HttpLoader::CombineUrl("http://h/p?k=v&", {{"a", "1"}}), "http://h/p?k=v&a=1");
  EXPECT_EQ(HttpLoader::ToHashTable({"a", "1", "b", "2"}),
            (vesk::HttpArgs{{"a", "1"}, {"b", "2"}}));
  EXPECT_EQ(HttpLoader::ToDictionary({"b", "2", "a", "1"}),
            (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
  try {
    // Names and values are taken in pairs, so an odd count leaves a name without a value and is
    // refused with this exact message.
    HttpLoader::ToHashTable({"a"});
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Hash table requires an even number of arguments!");
  }
  EXPECT_THROW(HttpLoader::ToDictionary({"a", "1", "b"}), std::invalid_argument);
  EXPECT_EQ(vesk::ELoadStateName(vesk::HS_NOFILE), "HS_NOFILE");
  EXPECT_EQ(&HttpLoader::Instance(), &HttpLoader::Instance());
}

// Only a timeout of 0 is replaced: 1200 for HFT_APK and 200 for HFT_SIMPLE, while the other two
// kinds stay at 0. A given value such as 5 is kept even where the default is larger.
TEST(HttpTaskTest, AZeroTimeOutTakesTheKindsDefault) {
  struct Case {
    vesk::EHttpFileType type;
    float given;
    float expected;
  };
  std::vector<Case> cases = {
      {vesk::HFT_APK, 0, 1200},  {vesk::HFT_SIMPLE, 0, 200}, {vesk::HFT_ZIP, 0, 0},
      {vesk::HFT_UNKNOWN, 0, 0}, {vesk::HFT_APK, 5, 5},      {vesk::HFT_SIMPLE, 30, 30},
  };
  for (const auto& c : cases) {
    HttpTask task("http://h/x", "x", "m", c.type, c.given);
    EXPECT_EQ(task.timeout, c.expected) << c.type;
    EXPECT_EQ(task.minReadSize, 0);
    EXPECT_TRUE(task.args.empty());
    EXPECT_EQ(task.md5, "m");
  }
}

}  // namespace
