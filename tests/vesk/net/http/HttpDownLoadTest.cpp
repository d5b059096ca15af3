/*
 * Tests a file download that runs on its own thread, resumes partial files and must not mix bytes
 * of two versions of a file. Each run first asks for the length with HEAD and then fetches with a
 * ranged GET into a ".part" file, beside which a ".validator" file remembers the version the part
 * belongs to; only a complete part becomes the target. Tests set up the server and any leftovers,
 * start the download, wait for the final callback, which carries the URL, and then inspect the
 * files and the recorded requests.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "vesk/net/http/HttpDownLoad.h"
#include "vesk/net/http/HttpTestSandbox.h"

namespace {

using namespace std::chrono_literals;
using vesk::HttpDownLoad;
using vesktest::FileText;
using vesktest::ServedFile;
using vesktest::ServeMode;

// The download thread's callbacks, in order.
class CallbackLog {
 public:
  // The returned function runs on the download's thread, hence the lock. It holds a pointer to
  // this log, which therefore has to live until the last call has been made.
  HttpDownLoad::Callback Callback() {
    return [this](bool success, const std::string& text) {
      std::lock_guard lock(mutex_);
      calls_.emplace_back(success, text);
      changed_.notify_all();
    };
  }
  // Waits until the final callback (the one carrying the address) came.
  std::vector<std::pair<bool, std::string>> WaitForEnd(const std::string& url) {
    std::unique_lock lock(mutex_);
    // Error texts may come earlier, so the wait is for a last entry equal to the URL. When 20 s
    // pass without one, the calls so far are returned, and the caller's comparison fails.
    changed_.wait_for(lock, 20s, [&] { return !calls_.empty() && calls_.back().second == url; });
    return calls_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::pair<bool, std::string>> calls_;
};

class HttpDownLoadTest : public vesktest::HttpTestSandbox {
 protected:
  // Each line differs from the others, so bytes placed at a wrong offset change the text. The size
  // is 70 + 720 + 8100 + 20000 = 28890 bytes, for numbers of one to four digits.
  std::string Content() const {
    std::string content;
    for (int i = 0; i < 3000; ++i) {
      content += "line " + std::to_string(i) + "\n";
    }
    return content;
  }

  // Leaves a part file of an earlier attempt, with the validator it had.
  void LeavePart(const std::string& bytes, const std::string& validator) {
    std::ofstream(Data() / "pkg.zip.part", std::ios::binary) << bytes;
    std::ofstream(Data() / "pkg.zip.part.validator", std::ios::binary) << validator;
  }

  // Uses the fixture's own download object. Tests that need several attempts create a new object
  // and log for each, so that old calls do not mix with new ones.
  std::vector<std::pair<bool, std::string>> Run(const std::string& path) {
    download.DownLoad(server.Url(path), Data().string(), "pkg.zip", callbacks.Callback());
    return callbacks.WaitForEnd(server.Url(path));
  }

  // Covers the counters as well as the files: both lengths equal the content's size, and neither
  // the part nor its validator may stay behind.
  void ExpectComplete(const std::string& content) {
    EXPECT_TRUE(download.isDone.load());
    EXPECT_EQ(download.progress.load(), 1.0f);
    EXPECT_EQ(download.fileLength.load(), static_cast<std::int64_t>(content.size()));
    EXPECT_EQ(download.totalLength.load(), static_cast<std::int64_t>(content.size()));
    EXPECT_EQ(FileText(Data() / "pkg.zip"), content);
    EXPECT_FALSE(std::filesystem::exists(Data() / "pkg.zip.part"));
    EXPECT_FALSE(std::filesystem::exists(Data() / "pkg.zip.part.validator"));
  }

  CallbackLog callbacks;
  HttpDownLoad download;
};

using Calls = std::vector<std::pair<bool, std::string>>;

TEST_F(HttpDownLoadTest, DownloadsAFreshFile) {
  server.Serve("/pkg.zip", ServedFile(Content()).WithEtag("\"v1\""));
  EXPECT_EQ(Run("/pkg.zip"), (Calls{{true, server.Url("/pkg.zip")}}));
  ExpectComplete(Content());
  // Even a fresh download names a range, starting at zero.
  EXPECT_EQ(server.Requests().back().range, "bytes=0-");
}

TEST_F(HttpDownLoadTest, AFileAlreadyAsLongAsTheServersIsDoneWithoutItsBody) {
  server.Serve("/pkg.zip", Content());
  // Only the length is compared: the HEAD answer reports the size this file already has, so no GET
  // follows.
  std::ofstream(Data() / "pkg.zip") << Content();
  EXPECT_EQ(Run("/pkg.zip"), (Calls{{true, server.Url("/pkg.zip")}}));
  EXPECT_TRUE(download.isDone.load());
  EXPECT_EQ(server.CountRequests("GET", "/pkg.zip"), 0u);
  EXPECT_EQ(server.CountRequests("HEAD", "/pkg.zip"), 1u);
}

TEST_F(HttpDownLoadTest, ResumesAPartOfTheSameVersion) {
  auto content = Content();
  server.Serve("/pkg.zip", ServedFile(content).WithEtag("\"v1\""));
  LeavePart(content.substr(0, 10000), "\"v1\"");
  EXPECT_EQ(Run("/pkg.zip"), (Calls{{true, server.Url("/pkg.zip")}}));
  ExpectComplete(content);
  auto get = server.Requests().back();
  // The part holds bytes 0 to 9999, so the request continues at 10000. If-Range makes the server
  // send the rest only if its file still has the part's validator.
  EXPECT_EQ(get.range, "bytes=10000-");
  EXPECT_EQ(get.ifRange, "\"v1\"");
}

TEST_F(HttpDownLoadTest, APartNeverGetsCompletedWithBytesOfAnotherVersion) {
  auto content = Content();
  struct Case {
    std::string name;
    ServedFile served;
    std::string partValidator;
    std::string expectedRange;
  };
  std::vector<Case> cases = {
      // The server ignores the range and sends the whole file: start over.
      {"ignored range", ServedFile(content).WithEtag("\"v1\"").WithMode(ServeMode::IgnoreRange),
       "\"v1\"", "bytes=10000-"},
      // The server's file changed since the part was begun.
      {"replaced file", ServedFile(content).WithEtag("\"v2\""), "\"v1\"", "bytes=0-"},
      // The part's server gave a validator, this one gives none.
      {"validator gone", ServedFile(content), "\"v1\"", "bytes=0-"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.Serve("/pkg.zip", c.served);
    // Question marks do not occur in the real content, so a single byte kept from this part would
    // make the final comparison fail.
    LeavePart(std::string(10000, '?'), c.partValidator);
    // The file saved by the case before has the server's length and would end this download after
    // the HEAD.
    std::filesystem::remove(Data() / "pkg.zip");
    HttpDownLoad fresh;
    CallbackLog log;
    fresh.DownLoad(server.Url("/pkg.zip"), Data().string(), "pkg.zip", log.Callback());
    EXPECT_EQ(log.WaitForEnd(server.Url("/pkg.zip")), (Calls{{true, server.Url("/pkg.zip")}}));
    EXPECT_EQ(FileText(Data() / "pkg.zip"), content);
    EXPECT_EQ(server.Requests().back().range, c.expectedRange);
  }
}

// The server's file changes between the length probe (HEAD) and the GET.
TEST_F(HttpDownLoadTest, AFileThatChangesAfterTheProbeIsSavedWholeOrNotAtAll) {
  auto v1 = Content();
  // With 28890 bytes in v1, the longer version has 57780 and the shorter 5000, so neither can pass
  // for the length that the probe reported.
  auto longer = v1 + v1;
  auto shorter = v1.substr(0, 5000);
  struct Case {
    std::string name;
    ServedFile served;
    std::string part;  // left by an earlier attempt, with validator "v1"
    bool success;
    std::string saved;  // the target afterwards; "" : none
  };
  std::vector<Case> cases = {
      {"fresh, grows",
       ServedFile(v1).WithEtag("\"v1\"").ReplacedAfterHead(ServedFile(longer).WithEtag("\"v2\"")),
       "", true, longer},
      {"fresh, shrinks",
       ServedFile(v1).WithEtag("\"v1\"").ReplacedAfterHead(ServedFile(shorter).WithEtag("\"v2\"")),
       "", true, shorter},
      {"resumed, grows",
       ServedFile(v1).WithEtag("\"v1\"").ReplacedAfterHead(ServedFile(longer).WithEtag("\"v2\"")),
       v1.substr(0, 10000), true, longer},
      // The server answers the range of its new file although If-Range names the old one.
      {"resumed, new version's range",
       ServedFile(v1).WithEtag("\"v1\"").ReplacedAfterHead(
           ServedFile(longer).WithEtag("\"v2\"").WithMode(ServeMode::IgnoreIfRange)),
       v1.substr(0, 10000), false, ""},
      // The same validator, yet another length.
      {"resumed, same tag, other length",
       ServedFile(v1).WithEtag("\"v1\"").ReplacedAfterHead(ServedFile(longer).WithEtag("\"v1\"")),
       v1.substr(0, 10000), false, ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All three leftovers go, so that no case can resume or finish early on files of the one
    // before.
    std::filesystem::remove(Data() / "pkg.zip");
    std::filesystem::remove(Data() / "pkg.zip.part");
    std::filesystem::remove(Data() / "pkg.zip.part.validator");
    if (!c.part.empty()) {
      LeavePart(c.part, "\"v1\"");
    }
    server.Serve("/pkg.zip", c.served);
    HttpDownLoad fresh;
    CallbackLog log;
    fresh.DownLoad(server.Url("/pkg.zip"), Data().string(), "pkg.zip", log.Callback());
    auto calls = log.WaitForEnd(server.Url("/pkg.zip"));
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), std::make_pair(c.success, server.Url("/pkg.zip")));
    EXPECT_EQ(fresh.isDone.load(), c.success);
    if (c.saved.empty()) {
      EXPECT_FALSE(std::filesystem::exists(Data() / "pkg.zip"));
      // Nothing of the old version stays for a later attempt to splice onto.
      EXPECT_TRUE(vesktest::SameBytes(FileText(Data() / "pkg.zip.part"), ""));
      // The failed attempt must not block later ones: the server now serves the new version
      // throughout, and a second download saves it whole.
      HttpDownLoad again;
      CallbackLog againLog;
      again.DownLoad(server.Url("/pkg.zip"), Data().string(), "pkg.zip", againLog.Callback());
      EXPECT_EQ(againLog.WaitForEnd(server.Url("/pkg.zip")),
                (Calls{{true, server.Url("/pkg.zip")}}));
      EXPECT_TRUE(vesktest::SameBytes(FileText(Data() / "pkg.zip"), longer));
    } else {
      EXPECT_TRUE(vesktest::SameBytes(FileText(Data() / "pkg.zip"), c.saved));
      // The total follows the file that was actually received: 57780 or 5000 here, not the 28890
      // announced by the probe.
      EXPECT_EQ(fresh.totalLength.load(), static_cast<std::int64_t>(c.saved.size()));
    }
  }
}

// A part is resumed only under a strong validator: a weak tag, or none at
// all, starts it over.
TEST_F(HttpDownLoadTest, APartIsResumedOnlyUnderAStrongValidator) {
  auto content = Content();
  struct Case {
    std::string name;
    ServedFile served;
    std::string partValidator;
    std::string expectedRange;
    std::string expectedIfRange;
  };
  std::vector<Case> cases = {
      // A weak tag may not be used in If-Range; without another validator
      // the part starts over.
      {"weak tag", ServedFile(content).WithEtag("W/\"v1\""), "W/\"v1\"", "bytes=0-", ""},
      {"weak tag, dated",
       ServedFile(content).WithEtag("W/\"v1\"").WithLastModified("Tue, 01 Oct 2024 10:00:00 GMT"),
       "Tue, 01 Oct 2024 10:00:00 GMT", "bytes=10000-", "Tue, 01 Oct 2024 10:00:00 GMT"},
      // Neither the part nor the server has a validator: a blind resume could
      // splice two versions.
      {"no validator anywhere", ServedFile(content), "", "bytes=0-", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.Serve("/pkg.zip", c.served);
    // Where a restart is expected the part is filled with wrong bytes, which would show if kept.
    // Where a resume is expected it must be the true beginning, or the finished file could not
    // match.
    LeavePart(c.expectedRange == "bytes=0-" ? std::string(10000, '?') : content.substr(0, 10000),
              c.partValidator);
    std::filesystem::remove(Data() / "pkg.zip");
    HttpDownLoad fresh;
    CallbackLog log;
    fresh.DownLoad(server.Url("/pkg.zip"), Data().string(), "pkg.zip", log.Callback());
    EXPECT_EQ(log.WaitForEnd(server.Url("/pkg.zip")), (Calls{{true, server.Url("/pkg.zip")}}));
    EXPECT_TRUE(vesktest::SameBytes(FileText(Data() / "pkg.zip"), content));
    EXPECT_EQ(server.Requests().back().range, c.expectedRange);
    // An empty value stands for a request without If-Range, as expected wherever the part starts
    // over.
    EXPECT_EQ(server.Requests().back().ifRange, c.expectedIfRange);
  }
}

TEST_F(HttpDownLoadTest, A206ThatStartsElsewhereIsNeverSpliced) {
  auto content = Content();
  server.Serve("/pkg.zip",
               ServedFile(content).WithEtag("\"v1\"").WithMode(ServeMode::WrongRangeStart));
  LeavePart(content.substr(0, 10000), "\"v1\"");
  auto calls = Run("/pkg.zip");
  EXPECT_FALSE(std::filesystem::exists(Data() / "pkg.zip"));
  // The part's own bytes are still good, since only the answer was wrong, so it stays unchanged
  // for a later attempt.
  EXPECT_TRUE(vesktest::SameBytes(FileText(Data() / "pkg.zip.part"), content.substr(0, 10000)));
  EXPECT_EQ(server.Requests().back().range, "bytes=10000-");
  // A failure with a known cause makes two calls: first the reason, then the final one with the
  // URL.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FALSE(calls[0].first);
  EXPECT_EQ(calls[0].second, "The server answered with another range: bytes 0-28889/28890");
  EXPECT_EQ(calls[1], std::make_pair(false, server.Url("/pkg.zip")));
}

// A link at any place the download writes to, be it part, validator, target or parent folder, must
// make it fail and leave the outside folder as it was. Links to a file and to a folder are both
// tried for the part and the validator, because opening and replacing treat them differently.
TEST_F(HttpDownLoadTest, PlantedLinksNeverLeadOutOfTheFolder) {
  server.Serve("/pkg.zip", ServedFile(Content()).WithEtag("\"v1\""));
  auto outside = Outside();
  auto untouched = vesktest::Snapshot(outside);
  struct Case {
    std::string planted;  // a link below the data folder
    std::filesystem::path pointsTo;
    std::string fileName;
  };
  std::vector<Case> cases = {
      {"pkg.zip.part", outside / "victim.txt", "pkg.zip"},
      {"pkg.zip.part", outside, "pkg.zip"},
      {"pkg.zip.part.validator", outside / "victim.txt", "pkg.zip"},
      {"pkg.zip.part.validator", outside, "pkg.zip"},
      {"pkg.zip", outside / "victim.txt", "pkg.zip"},
      {"sub", outside, "sub/pkg.zip"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.planted + " -> " + c.pointsTo.string());
    // remove_all deletes a link itself and does not follow it, so clearing up after a case leaves
    // the outside folder intact.
    std::filesystem::remove_all(Data());
    std::filesystem::create_directories(Data());
    std::filesystem::create_symlink(c.pointsTo, Data() / c.planted);
    HttpDownLoad fresh;
    CallbackLog log;
    fresh.DownLoad(server.Url("/pkg.zip"), Data().string(), c.fileName, log.Callback());
    auto calls = log.WaitForEnd(server.Url("/pkg.zip"));
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), std::make_pair(false, server.Url("/pkg.zip")));
    EXPECT_EQ(vesktest::Snapshot(outside), untouched);
    // Where the target itself is the planted link, it may stay in place. In the other cases a link
    // there could only come from the download, for example by renaming a linked part.
    if (c.planted != c.fileName) {
      EXPECT_FALSE(std::filesystem::is_symlink(Data() / c.fileName));
    }
  }
}

TEST_F(HttpDownLoadTest, NeverWritesMoreThanTheDeclaredLength) {
  server.Serve("/pkg.zip", ServedFile(Content()).WithMode(ServeMode::GrowsAfterHead));
  // The extra bytes are no error: the download succeeds with the 28890 bytes that were declared.
  EXPECT_EQ(Run("/pkg.zip"), (Calls{{true, server.Url("/pkg.zip")}}));
  EXPECT_EQ(std::filesystem::file_size(Data() / "pkg.zip"), Content().size());
}

TEST_F(HttpDownLoadTest, AFailedLengthRequestKeepsTheOldFile) {
  // Nothing is served, so the HEAD fails. That gives only the final callback, without a reason
  // before it, and no GET is tried.
  std::ofstream(Data() / "pkg.zip") << "old";
  EXPECT_EQ(Run("/pkg.zip"), (Calls{{false, server.Url("/pkg.zip")}}));
  EXPECT_FALSE(download.isDone.load());
  EXPECT_EQ(FileText(Data() / "pkg.zip"), "old");
  EXPECT_EQ(server.CountRequests("GET", "/pkg.zip"), 0u);
}

TEST_F(HttpDownLoadTest, AStallReportsTwiceKeepsThePartAndTheNextAttemptResumes) {
  auto content = Content();
  server.Serve("/pkg.zip", ServedFile(content).WithEtag("\"v1\"").WithMode(ServeMode::StallBody));
  std::ofstream(Data() / "pkg.zip") << "old version";
  engine::HttpTimeouts timeouts;
  timeouts.stall = 500ms;
  download.SetTimeouts(timeouts);
  download.DownLoad(server.Url("/pkg.zip"), Data().string(), "pkg.zip", callbacks.Callback());
  // The server stops after half the body, at 28890 / 2 = 14445 bytes. The clock may move only
  // after these have arrived, as any later byte would count as progress.
  auto half = static_cast<std::int64_t>(content.size() / 2);
  ASSERT_TRUE(vesktest::Eventually([&] { return download.fileLength.load() == half; }));
  // Half a second just reaches the 500 ms limit; the extra millisecond goes beyond it.
  clock.Advance(0.5);
  clock.Advance(0.001);
  auto calls = callbacks.WaitForEnd(server.Url("/pkg.zip"));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FALSE(calls[0].first);
  EXPECT_NE(calls[0].second.find("timed out"), std::string::npos) << calls[0].second;
  EXPECT_EQ(calls[1], std::make_pair(false, server.Url("/pkg.zip")));
  EXPECT_FALSE(download.isDone.load());
  EXPECT_LT(download.progress.load(), 1.0f);
  EXPECT_EQ(FileText(Data() / "pkg.zip"), "old version");
  auto kept = std::filesystem::file_size(Data() / "pkg.zip.part");
  EXPECT_EQ(kept, content.size() / 2);

  // The next attempt finds the same tag and continues at byte 14445. The old target is only 11
  // bytes long, so it does not pass for the finished file.
  server.Serve("/pkg.zip", ServedFile(content).WithEtag("\"v1\""));
  HttpDownLoad again;
  CallbackLog log;
  again.DownLoad(server.Url("/pkg.zip"), Data().string(), "pkg.zip", log.Callback());
  EXPECT_EQ(log.WaitForEnd(server.Url("/pkg.zip")), (Calls{{true, server.Url("/pkg.zip")}}));
  EXPECT_EQ(server.Requests().back().range, "bytes=" + std::to_string(kept) + "-");
  EXPECT_EQ(FileText(Data() / "pkg.zip"), content);
}

TEST_F(HttpDownLoadTest, CloseStopsTheTransferAndKeepsTheOldFile) {
  server.Serve("/pkg.zip", ServedFile(Content()).WithMode(ServeMode::StallBody));
  std::ofstream(Data() / "pkg.zip") << "old";
  download.DownLoad(server.Url("/pkg.zip"), Data().string(), "pkg.zip", callbacks.Callback());
  // Waits for the first bytes, so that Close() hits a transfer under way and the progress lies
  // strictly between 0 and 1.
  ASSERT_TRUE(vesktest::Eventually([&] { return download.fileLength.load() > 0; }));
  download.Close();
  // Stopping on request gives no reason text, unlike a stall: the final callback with false is the
  // only one.
  EXPECT_EQ(callbacks.WaitForEnd(server.Url("/pkg.zip")), (Calls{{false, server.Url("/pkg.zip")}}));
  EXPECT_FALSE(download.isDone.load());
  EXPECT_GT(download.progress.load(), 0.0f);
  EXPECT_LT(download.progress.load(), 1.0f);
  EXPECT_EQ(FileText(Data() / "pkg.zip"), "old");
}

TEST_F(HttpDownLoadTest, ASecondDownloadWhileRunningIsRefused) {
  server.Serve("/pkg.zip", ServedFile(Content()).WithMode(ServeMode::StallBody));
  download.DownLoad(server.Url("/pkg.zip"), Data().string(), "pkg.zip", callbacks.Callback());
  // The stalled body keeps the first download running. The refusal is thrown to the caller at once
  // and is not reported through the callback.
  EXPECT_THROW(
      download.DownLoad(server.Url("/pkg.zip"), Data().string(), "pkg.zip", callbacks.Callback()),
      std::logic_error);
  download.Close();
  // Lets the running download make its last call before the test ends and its log goes away.
  callbacks.WaitForEnd(server.Url("/pkg.zip"));
}

TEST_F(HttpDownLoadTest, GetLengthAsksTheServer) {
  server.Serve("/pkg.zip", std::string(777, 'z'));
  struct Case {
    std::string url;
    std::int64_t length;
    bool success;
  };
  std::vector<Case> cases = {
      {server.Url("/pkg.zip"), 777, true},
      {server.Url("/none.zip"), 0, false},
      {"http://127.0.0.1:1/refused.zip", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // Starts as the opposite of the expected result, so the check below also proves that
    // GetLength() sets it in either case. A failure, whether a 404 or a refused connection, gives
    // length 0.
    bool success = !c.success;
    EXPECT_EQ(download.GetLength(c.url, success), c.length);
    EXPECT_EQ(success, c.success);
  }
}

}  // namespace
