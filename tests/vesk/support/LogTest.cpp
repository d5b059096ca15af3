#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Console.h"
#include "engine/platform/Application.h"
#include "engine/storage/StoredSettings.h"
#include "support/TempDir.h"
#include "vesk/support/Log.h"

namespace vesk {
namespace {

using engine::ConsoleLine;
using engine::LogSeverity;

TEST(LogTest, LevelNames) {
  const std::vector<std::pair<int, std::string>> cases = {
      {Log::ERROR, "Error"},       {Log::WARN, "Warn"}, {Log::INFO, "Info"}, {Log::DEBUG, "Debug"},
      {Log::CRITICAL, "Critical"}, {-1, "---"},         {5, "---"},
  };
  for (const auto& [level, name] : cases) {
    EXPECT_EQ(Log::LevelToString(level), name) << level;
  }
}

struct LevelCase {
  Log::LogLevel level;
  std::vector<ConsoleLine> expected;
};

TEST(LogTest, EachLevelReachesItsConsoleSeverity) {
  const std::vector<LevelCase> cases = {
      {Log::ERROR, {{LogSeverity::Error, "m"}}},
      {Log::WARN, {{LogSeverity::Warning, "m"}}},
      {Log::INFO, {{LogSeverity::Message, "m"}}},
      {Log::DEBUG, {{LogSeverity::Message, "m"}}},
      {Log::CRITICAL, {}},
      {static_cast<Log::LogLevel>(9), {}},
  };
  for (const LevelCase& c : cases) {
    engine::ConsoleCapture capture;
    Log::Write(c.level, "m");
    EXPECT_EQ(capture.Lines(), c.expected) << Log::LevelToString(c.level);
  }
}

TEST(LogTest, FormatsArgumentsAtInfoByDefault) {
  engine::ConsoleCapture capture;
  Log::Write("{0} of {1}", 3, "five");
  Log::Write(Log::WARN, "[{0}]", 2.5);
  EXPECT_EQ(capture.Lines(), (std::vector<ConsoleLine>{{LogSeverity::Message, "3 of five"},
                                                       {LogSeverity::Warning, "[2.5]"}}));
}

TEST(LogTest, UnformattedMessageKeepsBraces) {
  engine::ConsoleCapture capture;
  Log::Write("{0} stays");
  Log::Write(Log::ERROR, "{1} too");
  EXPECT_EQ(capture.Lines(), (std::vector<ConsoleLine>{{LogSeverity::Message, "{0} stays"},
                                                       {LogSeverity::Error, "{1} too"}}));
}

TEST(LogTest, MismatchedPlaceholdersGiveOneErrorWithTheFormatterMessage) {
  std::string formatterMessage;
  try {
    const std::vector<engine::FormatArg> args{1};
    engine::Formatter::Format("{0} and {1}", args);
  } catch (const engine::FormatError& error) {
    formatterMessage = error.what();
  }
  ASSERT_FALSE(formatterMessage.empty());

  for (Log::LogLevel level : {Log::INFO, Log::WARN, Log::DEBUG}) {
    engine::ConsoleCapture capture;
    Log::Write(level, "{0} and {1}", 1);
    EXPECT_EQ(capture.Lines(), (std::vector<ConsoleLine>{{LogSeverity::Error, formatterMessage}}));
  }
}

TEST(LogTest, AssertOutputsOnlyWhenFalse) {
  engine::ConsoleCapture capture;
  Log::Assert(true, "kept quiet");
  Log::Assert(false, "went wrong");
  EXPECT_EQ(capture.Lines(), (std::vector<ConsoleLine>{{LogSeverity::Message, "went wrong"}}));
}

class LogInitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::SetPersistentDataPath(dir_.Str());
    engine::StoredSettings::Close();
    Log::ResetForTests();
  }
  void TearDown() override {
    Log::ResetForTests();
    engine::StoredSettings::Close();
    engine::Application::Reset();
  }

  // One line at each level, and one at a level that does not exist.
  static std::vector<ConsoleLine> WriteEveryLevel() {
    engine::ConsoleCapture capture;
    for (int level = Log::ERROR; level <= Log::CRITICAL + 1; ++level) {
      Log::Write(static_cast<Log::LogLevel>(level), Log::LevelToString(level));
    }
    return capture.Lines();
  }

  vesktest::TempDir dir_;
};

TEST_F(LogInitTest, InitChangesNothingThatIsWritten) {
  const std::vector<ConsoleLine> everyLevel = {{LogSeverity::Error, "Error"},
                                               {LogSeverity::Warning, "Warn"},
                                               {LogSeverity::Message, "Info"},
                                               {LogSeverity::Message, "Debug"}};
  engine::StoredSettings::Open(dir_.Path() / "settings.db");
  engine::StoredSettings::SetString("TTDEBUG_2U_MSG", "Error");
  EXPECT_EQ(WriteEveryLevel(), everyLevel);
  EXPECT_FALSE(Log::IsInitialised());

  engine::ConsoleCapture quiet;
  Log::Init();
  EXPECT_TRUE(quiet.Lines().empty());
  EXPECT_TRUE(Log::IsInitialised());
  EXPECT_EQ(WriteEveryLevel(), everyLevel);
  EXPECT_EQ(engine::StoredSettings::GetString("TTDEBUG_2U_MSG"), "Error");
  Log::Close();
  EXPECT_EQ(WriteEveryLevel(), everyLevel);
}

TEST_F(LogInitTest, InitStoresNoDefaultSetting) {
  engine::StoredSettings::Open(dir_.Path() / "settings.db");
  Log::Init();
  EXPECT_FALSE(engine::StoredSettings::HasKey("TTDEBUG_2U_MSG"));
}

// With the stored settings closed, reading one opens them in the data folder,
// which shows whether Init read.
TEST_F(LogInitTest, OnlyTheFirstInitReadsTheStoredSetting) {
  const std::filesystem::path database = dir_.Path() / "settings.db";
  Log::Init();
  EXPECT_TRUE(std::filesystem::exists(database));
  engine::StoredSettings::Close();
  std::filesystem::remove(database);
  Log::Init();
  EXPECT_FALSE(std::filesystem::exists(database));
  EXPECT_TRUE(Log::IsInitialised());
}

}  // namespace
}  // namespace vesk
