#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Console.h"
#include "engine/platform/Application.h"
#include "support/TempDir.h"
#include "vesk/support/LocalTime.h"
#include "vesk/support/LoggerHelper.h"
#include "vesk/support/VeskDebug.h"

namespace vesk {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr const char* kStamp = "2024-03-05 14:07:09,042";

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

class LoggerHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::SetPersistentDataPath(dir_.Str());
    clock_ = std::make_shared<engine::ManualClock>(vesktest::LocalTime(2024, 3, 5, 14, 7, 9, 42));
    engine::Clock::Install(clock_);
    LoggerHelper::ResetForTests();
  }

  void TearDown() override {
    LoggerHelper::ResetForTests();
    engine::Clock::Install(nullptr);
    engine::Application::Reset();
  }

  std::filesystem::path LogFile(const std::string& day = "20240305") const {
    return dir_.Path() / "log" / ("log_" + day + ".txt");
  }

  // Releases the logger so every issued line is on disk, then reads the file.
  std::string FileText(const std::string& day = "20240305") const {
    LoggerHelper::Release();
    std::ifstream in(LogFile(day), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::vector<std::string> FileLines(const std::string& day = "20240305") const {
    return SplitLines(FileText(day));
  }

  vesktest::TempDir dir_;
  std::shared_ptr<engine::ManualClock> clock_;
};

// How the native stack names frames of this program: by its invocation name.
std::string TestProgram() { return program_invocation_name; }

void WriteOneOfEach() {
  LoggerHelper::Debug("d");
  LoggerHelper::Info("i");
  LoggerHelper::Warning("w");
  LoggerHelper::Error("e");
  LoggerHelper::Except(std::runtime_error("x"));
  LoggerHelper::Critical("c");
}

TEST_F(LoggerHelperTest, EveryOperationWritesItsLineFormat) {
  WriteOneOfEach();
  std::string s = kStamp;
  EXPECT_EQ(FileText(), s + " [DEBUG]: d Index = 1\n" +  //
                            s + " [INFO]: i\n" +         //
                            s + " [WARNING]: w\n" +      //
                            s + " [ERROR]: e\n\n" +      //
                            s + " [EXCEPT]: x\n" +       //
                            s + " [CRITICAL]: c\n\n");
}

struct LevelsCase {
  int levels;
  std::vector<std::string> tags;
};

TEST_F(LoggerHelperTest, OnlyTheChosenLevelsReachTheFile) {
  const std::vector<LevelsCase> cases = {
      {LoggerHelper::ERROR, {"[ERROR]"}},
      {LoggerHelper::DEBUG | LoggerHelper::CRITICAL, {"[DEBUG]", "[CRITICAL]"}},
      {LoggerHelper::INFO | LoggerHelper::WARNING | LoggerHelper::EXCEPT,
       {"[INFO]", "[WARNING]", "[EXCEPT]"}},
      {LoggerHelper::NONE, {}},
  };
  for (const LevelsCase& c : cases) {
    LoggerHelper::ResetForTests();
    std::filesystem::remove(LogFile());
    LoggerHelper::setCurrentLogLevels(c.levels);
    WriteOneOfEach();
    std::vector<std::string> tags;
    for (const std::string& line : FileLines()) {
      if (!line.empty()) {
        tags.push_back(line.substr(line.find('['), line.find(']') - line.find('[') + 1));
      }
    }
    EXPECT_EQ(tags, c.tags) << "levels " << c.levels;
  }
}

TEST_F(LoggerHelperTest, DebugLinesCarryARunningNumberFromOne) {
  LoggerHelper::Debug("first");
  LoggerHelper::Debug("second");
  auto lines = FileLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0], ::testing::EndsWith(" [DEBUG]: first Index = 1"));
  EXPECT_THAT(lines[1], ::testing::EndsWith(" [DEBUG]: second Index = 2"));
}

TEST_F(LoggerHelperTest, DebugFilterSilencesDebugAndHoldsTheCounter) {
  LoggerHelper::Debug("one");
  LoggerHelper::setDebugFilterStr("net");
  LoggerHelper::Debug("hidden");
  LoggerHelper::Debug("hidden too");
  LoggerHelper::Info("info still written");
  EXPECT_EQ(LoggerHelper::index(), 1);
  LoggerHelper::setDebugFilterStr("");
  LoggerHelper::Debug("two");

  auto lines = FileLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_THAT(lines[0], ::testing::EndsWith("one Index = 1"));
  EXPECT_THAT(lines[1], ::testing::EndsWith(" [INFO]: info still written"));
  EXPECT_THAT(lines[2], ::testing::EndsWith("two Index = 2"));
}

TEST_F(LoggerHelperTest, DisabledLoggerWritesNothing) {
  LoggerHelper::setLogEnabled(false);
  WriteOneOfEach();
  LoggerHelper::setLogEnabled(true);
  LoggerHelper::Info("back");
  auto lines = FileLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(lines[0], ::testing::EndsWith(" [INFO]: back"));
}

TEST_F(LoggerHelperTest, StampFollowsTheClock) {
  LoggerHelper::Info("a");
  clock_->Advance(1.5);
  LoggerHelper::Info("b");
  EXPECT_EQ(FileLines(), (std::vector<std::string>{"2024-03-05 14:07:09,042 [INFO]: a",
                                                   "2024-03-05 14:07:10,542 [INFO]: b"}));
}

TEST_F(LoggerHelperTest, KeepsTheDayOfItsStartUntilRestarted) {
  clock_->SetNow(vesktest::LocalTime(2024, 3, 5, 23, 59, 59, 500));
  LoggerHelper::Info("before midnight");
  clock_->Advance(1.0);
  LoggerHelper::Info("after midnight");
  LoggerHelper::Release();
  LoggerHelper::Info("after release");
  EXPECT_EQ(FileLines("20240305"),
            (std::vector<std::string>{"2024-03-05 23:59:59,500 [INFO]: before midnight",
                                      "2024-03-06 00:00:00,500 [INFO]: after midnight",
                                      "2024-03-06 00:00:00,500 [INFO]: after release"}));
  EXPECT_FALSE(std::filesystem::exists(LogFile("20240306")));

  LoggerHelper::ResetForTests();  // as a restart of the program
  LoggerHelper::Info("next run");
  EXPECT_EQ(FileLines("20240306"),
            std::vector<std::string>{"2024-03-06 00:00:00,500 [INFO]: next run"});
}

TEST_F(LoggerHelperTest, AppendsToTheDaysExistingFile) {
  dir_.Write("log/log_20240305.txt", "earlier run\n");
  LoggerHelper::Info("this run");
  EXPECT_EQ(FileText(), std::string("earlier run\n") + kStamp + " [INFO]: this run\n");
}

TEST_F(LoggerHelperTest, TenThousandLinesArriveInIssueOrder) {
  constexpr int kLines = 10000;
  for (int i = 0; i < kLines; ++i) {
    LoggerHelper::Info("line " + std::to_string(i));
  }
  auto lines = FileLines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kLines));
  for (int i = 0; i < kLines; ++i) {
    ASSERT_EQ(lines[i], std::string(kStamp) + " [INFO]: line " + std::to_string(i));
  }
}

TEST_F(LoggerHelperTest, LinesAfterReleaseReopenTheFile) {
  LoggerHelper::Info("one");
  LoggerHelper::Release();
  LoggerHelper::Release();
  LoggerHelper::Info("two");
  LoggerHelper::Info("three");
  auto lines = FileLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_THAT(lines[0], ::testing::EndsWith("one"));
  EXPECT_THAT(lines[1], ::testing::EndsWith("two"));
  EXPECT_THAT(lines[2], ::testing::EndsWith("three"));
}

TEST_F(LoggerHelperTest, LinesFromManyThreadsAreAllWrittenEachInOrder) {
  constexpr int kThreads = 4;
  constexpr int kLinesEach = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLinesEach; ++i) {
        LoggerHelper::Warning("t" + std::to_string(t) + " " + std::to_string(i));
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  std::vector<int> next(kThreads, 0);
  for (const std::string& line : FileLines()) {
    auto body = line.substr(line.find("]: ") + 3);
    int thread = std::stoi(body.substr(1));
    int number = std::stoi(body.substr(body.find(' ') + 1));
    ASSERT_EQ(number, next[thread]) << line;
    ++next[thread];
  }
  EXPECT_EQ(next, std::vector<int>(kThreads, kLinesEach));
}

TEST_F(LoggerHelperTest, QueuedLinesAreWrittenAtExit) {
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        // Every line is still queued when the process begins to exit.
        LoggerHelper::HoldWritesForTests();
        for (int i = 0; i < 2000; ++i) {
          LoggerHelper::Info("exit " + std::to_string(i));
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  auto lines = FileLines();
  ASSERT_EQ(lines.size(), 2000u);
  EXPECT_THAT(lines.back(), ::testing::EndsWith(" [INFO]: exit 1999"));
}

// The log file is a pipe that takes 4 KiB at a time, so the writer's batch of
// one 4 MiB line is still being written when Release is called, and the next
// batch is as long. Release must not return before both are in the file.
TEST_F(LoggerHelperTest, ReleaseReturnsOnlyOnceTheBatchBeingWrittenIsInTheFile) {
  std::filesystem::create_directories(LogFile().parent_path());
  ASSERT_EQ(mkfifo(LogFile().c_str(), 0600), 0);
  const int reader = open(LogFile().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_GT(fcntl(reader, F_SETPIPE_SZ, 4096), 0);

  const std::string big(4 << 20, 'x');
  std::string expected = std::string(kStamp) + " [INFO]: " + big + "\n";
  LoggerHelper::Info(big);
  pollfd started{reader, POLLIN, 0};
  ASSERT_EQ(poll(&started, 1, -1), 1);  // the writer has begun that batch
  const std::string second(4 << 20, 'y');
  LoggerHelper::Info(second);
  expected += std::string(kStamp) + " [INFO]: " + second + "\n";
  for (int i = 0; i < 100; ++i) {
    LoggerHelper::Info("tail " + std::to_string(i));
    expected += std::string(kStamp) + " [INFO]: tail " + std::to_string(i) + "\n";
  }

  std::mutex readMutex;  // held while bytes move from the pipe to `received`
  std::string received;
  std::thread drain([&] {
    while (true) {
      pollfd readable{reader, POLLIN, 0};
      poll(&readable, 1, -1);
      std::lock_guard lock(readMutex);
      char buffer[1 << 16];
      ssize_t count = read(reader, buffer, sizeof buffer);
      if (count > 0) {
        received.append(buffer, static_cast<std::size_t>(count));
      }
      if (count == 0 || (count < 0 && errno != EAGAIN)) {
        return;  // the end of the file: the writer has closed it
      }
    }
  });
  LoggerHelper::Release();
  std::size_t writtenWhenReleased = 0;
  {
    std::lock_guard lock(readMutex);
    int inPipe = 0;
    ASSERT_EQ(ioctl(reader, FIONREAD, &inPipe), 0);
    writtenWhenReleased = received.size() + static_cast<std::size_t>(inPipe);
  }
  LoggerHelper::ResetForTests();  // the writer is gone, so its file is closed
  drain.join();
  close(reader);
  EXPECT_EQ(writtenWhenReleased, expected.size());
  EXPECT_EQ(received.size(), expected.size());
  EXPECT_TRUE(received == expected);
}

TEST_F(LoggerHelperTest, UncreatableFolderIsReportedOnceAndLoggingDoesNothing) {
  dir_.Write("log", "a file where the folder should be");
  engine::ConsoleCapture capture;
  WriteOneOfEach();
  LoggerHelper::Info("more", true);
  LoggerHelper::Release();
  LoggerHelper::Info("after release");
  LoggerHelper::Release();

  auto errors = capture.Texts(engine::LogSeverity::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr((dir_.Path() / "log").string()));
  EXPECT_EQ(capture.Lines().size(), 1u);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_.Path() / "log"));
}

TEST_F(LoggerHelperTest, InfoAndWarningNameTheirCaller) {
  LoggerHelper::Info("hello", true);
  LoggerHelper::Warning("careful", true);
  LoggerHelper::Info("plain", false);
  EXPECT_EQ(
      FileLines(),
      (std::vector<std::string>{
          std::string(kStamp) +
              " [INFO]: LoggerHelperTest_InfoAndWarningNameTheirCaller_Test.TestBody(): hello",
          std::string(kStamp) +
              " [WARNING]: LoggerHelperTest_InfoAndWarningNameTheirCaller_Test.TestBody(): "
              "careful",
          std::string(kStamp) + " [INFO]: plain"}));
}

// Logs from a frame of its own and returns the address it returns to, which
// the stack's second line must show.
[[gnu::noinline]] const void* LogWithStack(void (*log)(std::string_view, bool),
                                           std::string_view message) {
  log(message, true);
  return __builtin_return_address(0);
}

std::string AddressText(const void* address) {
  char text[32];
  std::snprintf(text, sizeof text, "[%p]", address);
  return text;
}

TEST_F(LoggerHelperTest, StackStartsAtTheCallerAfterErrorAndCritical) {
  for (auto log : {&LoggerHelper::Error, &LoggerHelper::Critical}) {
    LoggerHelper::ResetForTests();
    std::filesystem::remove(LogFile());
    const void* returnAddress = LogWithStack(log, "broken");
    auto lines = FileLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_THAT(lines[0], ::testing::EndsWith("]: broken"));
    EXPECT_THAT(lines[1], StartsWith(TestProgram()));
    EXPECT_THAT(lines[2], ::testing::EndsWith(AddressText(returnAddress)));
    EXPECT_EQ(lines.back(), "");
  }
}

TEST_F(LoggerHelperTest, StackStartsAtTheCallerBeforeTheDebugMessage) {
  const void* returnAddress = LogWithStack(&LoggerHelper::Debug, "traced");
  std::string text = FileText();
  std::string head = std::string(kStamp) + " [DEBUG]: ";
  ASSERT_THAT(text, StartsWith(head));
  auto lines = SplitLines(text.substr(head.size()));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_THAT(lines[0], StartsWith(TestProgram()));
  EXPECT_THAT(lines[1], ::testing::EndsWith(AddressText(returnAddress)));
  EXPECT_EQ(lines.back(), "traced Index = 1");
}

TEST_F(LoggerHelperTest, ExceptLogsTheExceptionsOwnMessageNotTheNestedOnes) {
  try {
    try {
      try {
        throw std::invalid_argument("disk full");
      } catch (...) {
        std::throw_with_nested(std::runtime_error("write failed"));
      }
    } catch (...) {
      std::throw_with_nested(std::runtime_error("save failed"));
    }
  } catch (const std::exception& error) {
    LoggerHelper::Except(error, "while saving");
    LoggerHelper::Except(error);
  }
  EXPECT_EQ(FileText(), std::string(kStamp) + " [EXCEPT]: while saving\nsave failed\n" + kStamp +
                            " [EXCEPT]: save failed\n");
}

TEST_F(LoggerHelperTest, VeskDebugDiscardsEverything) {
  engine::ConsoleCapture capture;
  VeskDebug::CreateInstance();
  VeskDebug::Log("a", 1, 2.5);
  VeskDebug::Clear();
  LoggerHelper::Release();
  EXPECT_TRUE(capture.Lines().empty());
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "log"));
}

}  // namespace
}  // namespace vesk
