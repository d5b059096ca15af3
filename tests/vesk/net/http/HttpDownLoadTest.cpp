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

  std::vector<std::pair<bool, std::string>> Run(const std::string& path) {
    download.DownLoad(server.Url(path), Data().string(), "pkg.zip", callbacks.Callback());
    return callbacks.WaitForEnd(server.Url(path));
  }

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
  EXPECT_EQ(server.Requests().back().range, "bytes=0-");
}

TEST_F(HttpDownLoadTest, AFileAlreadyAsLongAsTheServersIsDoneWithoutItsBody) {
  server.Serve("/pkg.zip", Content());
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
    LeavePart(std::string(10000, '?'), c.partValidator);
    std::filesystem::remove(Data() / "pkg.zip");
    HttpDownLoad fresh;
    CallbackLog log;
    fresh.DownLoad(server.Url("/pkg.zip"), Data().string(), "pkg.zip", log.Callback());
    EXPECT_EQ(log.WaitForEnd(server.Url("/pkg.zip")), (Calls{{true, server.Url("/pkg.zip")}}));
    EXPECT_EQ(FileText(Data() / "pkg.zip"), content);
    EXPECT_EQ(server.Requests().back().range, c.expectedRange);
  }
}

TEST_F(HttpDownLoadTest, NeverWritesMoreThanTheDeclaredLength) {
  server.Serve("/pkg.zip", ServedFile(Content()).WithMode(ServeMode::GrowsAfterHead));
  EXPECT_EQ(Run("/pkg.zip"), (Calls{{true, server.Url("/pkg.zip")}}));
  EXPECT_EQ(std::filesystem::file_size(Data() / "pkg.zip"), Content().size());
}

TEST_F(HttpDownLoadTest, AFailedLengthRequestKeepsTheOldFile) {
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
  auto calls = Run("/pkg.zip");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FALSE(calls[0].first);
  EXPECT_NE(calls[0].second.find("timed out"), std::string::npos) << calls[0].second;
  EXPECT_EQ(calls[1], std::make_pair(false, server.Url("/pkg.zip")));
  EXPECT_FALSE(download.isDone.load());
  EXPECT_LT(download.progress.load(), 1.0f);
  EXPECT_EQ(FileText(Data() / "pkg.zip"), "old version");
  auto kept = std::filesystem::file_size(Data() / "pkg.zip.part");
  EXPECT_EQ(kept, content.size() / 2);

  server.Serve("/pkg.zip", ServedFile(content).WithEtag("\"v1\""));
  HttpDownLoad again;
  CallbackLog log;
  again.DownLoad(server.Url("/pkg.zip"), Data().string(), "pkg.zip", log.Callback());
  EXPECT_EQ(log.WaitForEnd(server.Url("/pkg.zip")), (Calls{{true, server.Url("/pkg.zip")}}));
  EXPECT_EQ(server.Requests().back().range, "bytes=" + std::to_string(kept) + "-");
  EXPECT_EQ(FileText(Data() / "pkg.zip"), content);
}

TEST_F(HttpDownLoadTest, CloseStopsTheTransferAndKeepsTheOldFile) {
  server.Serve("/pkg.zip", ServedFile(Content()).InPieces(2048, 50ms));
  std::ofstream(Data() / "pkg.zip") << "old";
  download.DownLoad(server.Url("/pkg.zip"), Data().string(), "pkg.zip", callbacks.Callback());
  ASSERT_TRUE(vesktest::Eventually([&] { return download.fileLength.load() > 0; }));
  download.Close();
  EXPECT_EQ(callbacks.WaitForEnd(server.Url("/pkg.zip")), (Calls{{false, server.Url("/pkg.zip")}}));
  EXPECT_FALSE(download.isDone.load());
  EXPECT_GT(download.progress.load(), 0.0f);
  EXPECT_LT(download.progress.load(), 1.0f);
  EXPECT_EQ(FileText(Data() / "pkg.zip"), "old");
}

TEST_F(HttpDownLoadTest, ASecondDownloadWhileRunningIsRefused) {
  server.Serve("/pkg.zip", ServedFile(Content()).InPieces(2048, 50ms));
  download.DownLoad(server.Url("/pkg.zip"), Data().string(), "pkg.zip", callbacks.Callback());
  EXPECT_THROW(
      download.DownLoad(server.Url("/pkg.zip"), Data().string(), "pkg.zip", callbacks.Callback()),
      std::logic_error);
  download.Close();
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
    bool success = !c.success;
    EXPECT_EQ(download.GetLength(c.url, success), c.length);
    EXPECT_EQ(success, c.success);
  }
}

}  // namespace
