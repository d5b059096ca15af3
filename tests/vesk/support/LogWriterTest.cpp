#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Console.h"
#include "engine/platform/Application.h"
#include "support/TempDir.h"
#include "vesk/support/LocalTime.h"
#include "vesk/support/LogWriter.h"

namespace vesk {
namespace {

using engine::ConsoleLine;
using engine::LogSeverity;

class LogWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::SetPersistentDataPath(dir_.Str());
    engine::Clock::Install(
        std::make_shared<engine::ManualClock>(vesktest::LocalTime(2023, 11, 2, 8, 0, 0)));
  }
  void TearDown() override {
    engine::Clock::Install(nullptr);
    engine::Application::Reset();
  }

  std::string ReadFile(const std::filesystem::path& file) const {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  vesktest::TempDir dir_;
};

TEST_F(LogWriterTest, NamesTheFileAfterTheDayItWasCreated) {
  LogWriter writer;
  EXPECT_TRUE(writer.HasFile());
  EXPECT_EQ(writer.LogFilePath(), dir_.Path() / "log" / "log_20231102.txt");
  EXPECT_TRUE(std::filesystem::exists(writer.LogFilePath()));
}

TEST_F(LogWriterTest, DestructionWritesEveryQueuedLine) {
  std::filesystem::path file;
  {
    LogWriter writer;
    file = writer.LogFilePath();
    for (int i = 0; i < 300; ++i) {
      writer.WriteLog("n" + std::to_string(i), LoggerHelper::INFO, false);
    }
  }
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    expected += "n" + std::to_string(i) + "\n";
  }
  EXPECT_EQ(ReadFile(file), expected);
}

TEST_F(LogWriterTest, KeepsBytesAfterANul) {
  LogWriter writer;
  writer.WriteLog(std::string("a\0b", 3), LoggerHelper::INFO, false);
  writer.Release();
  EXPECT_EQ(ReadFile(writer.LogFilePath()), std::string("a\0b\n", 4));
}

TEST_F(LogWriterTest, FlushWritesEveryQueuedLineAndKeepsTheFileOpen) {
  LogWriter writer;
  writer.WriteLog("one", LoggerHelper::INFO, false);
  writer.WriteLog({"tw", "", "o"}, LoggerHelper::INFO, false);
  writer.Flush();
  EXPECT_EQ(ReadFile(writer.LogFilePath()), "one\ntwo\n");
  writer.WriteLog("three", LoggerHelper::INFO, false);
  writer.Flush();
  EXPECT_EQ(ReadFile(writer.LogFilePath()), "one\ntwo\nthree\n");
}

TEST_F(LogWriterTest, HeldLinesStayQueuedUntilFlush) {
  LogWriter writer;
  writer.HoldForTests();
  for (int i = 0; i < 50; ++i) {
    writer.WriteLog("held " + std::to_string(i), LoggerHelper::INFO, false);
  }
  EXPECT_EQ(ReadFile(writer.LogFilePath()), "");
  writer.Flush();
  std::string expected;
  for (int i = 0; i < 50; ++i) {
    expected += "held " + std::to_string(i) + "\n";
  }
  EXPECT_EQ(ReadFile(writer.LogFilePath()), expected);
}

// A process that ends without any clean-up (killed, or _exit) keeps every
// batch that was written before it ended: nothing waits in a buffer of ours.
TEST_F(LogWriterTest, WrittenBatchesSurviveAProcessEndingWithoutCleanUp) {
  const std::filesystem::path file = dir_.Path() / "log" / "log_20231102.txt";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    LogWriter writer;
    writer.WriteLog("first batch 1", LoggerHelper::INFO, false);
    writer.WriteLog("first batch 2", LoggerHelper::INFO, false);
    writer.Flush();
    writer.WriteLog("second batch", LoggerHelper::ERROR, false);
    writer.Flush();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadFile(file), "first batch 1\nfirst batch 2\nsecond batch\n");
}

struct EditorCase {
  LoggerHelper::LogLevel level;
  std::vector<ConsoleLine> expected;
};

TEST_F(LogWriterTest, EditorLogSendsEachLevelToItsSeverity) {
  const std::vector<EditorCase> cases = {
      {LoggerHelper::DEBUG, {{LogSeverity::Message, "line"}}},
      {LoggerHelper::INFO, {{LogSeverity::Message, "line"}}},
      {LoggerHelper::WARNING, {{LogSeverity::Warning, "line"}}},
      {LoggerHelper::ERROR, {{LogSeverity::Error, "line"}}},
      {LoggerHelper::EXCEPT, {}},
      {LoggerHelper::CRITICAL, {}},
  };
  LogWriter writer;
  for (const EditorCase& c : cases) {
    engine::ConsoleCapture capture;
    writer.WriteLog("line", c.level, true);
    writer.WriteLog("file only", c.level, false);
    EXPECT_EQ(capture.Lines(), c.expected) << c.level;
  }
  writer.Release();
  std::string text = ReadFile(writer.LogFilePath());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 * static_cast<long>(cases.size()));
}

TEST_F(LogWriterTest, WriterWithoutFileStillFeedsTheConsole) {
  dir_.Write("log", "not a folder");
  engine::ConsoleCapture capture;
  LogWriter writer;
  EXPECT_FALSE(writer.HasFile());
  capture.Clear();
  writer.WriteLog("shown", LoggerHelper::WARNING, true);
  writer.WriteLog("dropped", LoggerHelper::WARNING, false);
  writer.Release();
  EXPECT_EQ(capture.Lines(), (std::vector<ConsoleLine>{{LogSeverity::Warning, "shown"}}));
}

}  // namespace
}  // namespace vesk
