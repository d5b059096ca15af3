#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/Console.h"
#include "vesk/support/ConsoleSeverity.h"

namespace vesk {
namespace {

using engine::ConsoleLine;
using engine::LogSeverity;

struct SeverityCase {
  int level;
  std::optional<LogSeverity> severity;
};

const std::vector<SeverityCase> kCases = {
    {LoggerHelper::NONE, std::nullopt},
    {LoggerHelper::DEBUG, LogSeverity::Message},
    {LoggerHelper::INFO, LogSeverity::Message},
    {LoggerHelper::WARNING, LogSeverity::Warning},
    {LoggerHelper::ERROR, LogSeverity::Error},
    {LoggerHelper::EXCEPT, std::nullopt},
    {LoggerHelper::CRITICAL, std::nullopt},
    {LoggerHelper::DEBUG | LoggerHelper::ERROR, std::nullopt},
    {64, std::nullopt},
    {-1, std::nullopt},
};

TEST(ConsoleSeverityTest, EachLevelHasItsSeverityOrNone) {
  for (const SeverityCase& c : kCases) {
    EXPECT_EQ(ConsoleSeverity::Of(static_cast<LoggerHelper::LogLevel>(c.level)), c.severity)
        << c.level;
  }
}

TEST(ConsoleSeverityTest, ReportSendsTheTextAtThatSeverityOrNothing) {
  for (const SeverityCase& c : kCases) {
    engine::ConsoleCapture capture;
    ConsoleSeverity::Report(static_cast<LoggerHelper::LogLevel>(c.level), "text");
    std::vector<ConsoleLine> expected;
    if (c.severity) {
      expected.push_back({*c.severity, "text"});
    }
    EXPECT_EQ(capture.Lines(), expected) << c.level;
  }
}

}  // namespace
}  // namespace vesk
