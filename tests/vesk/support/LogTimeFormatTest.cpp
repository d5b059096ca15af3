#include <gtest/gtest.h>

#include <vector>

#include "vesk/support/LocalTime.h"
#include "vesk/support/LogTimeFormat.h"

namespace vesk {
namespace {

struct StampCase {
  std::chrono::system_clock::time_point time;
  std::string line;
  std::string day;
};

TEST(LogTimeFormatTest, PadsEveryFieldAndKeepsMilliseconds) {
  const std::vector<StampCase> cases = {
      {vesktest::LocalTime(2024, 3, 5, 14, 7, 9, 42), "2024-03-05 14:07:09,042", "20240305"},
      {vesktest::LocalTime(2023, 12, 31, 23, 59, 59, 999), "2023-12-31 23:59:59,999", "20231231"},
      {vesktest::LocalTime(2025, 1, 1, 0, 0, 0, 0), "2025-01-01 00:00:00,000", "20250101"},
      {vesktest::LocalTime(2024, 2, 29, 9, 30, 5, 7), "2024-02-29 09:30:05,007", "20240229"},
  };
  for (const StampCase& c : cases) {
    EXPECT_EQ(LogTimeFormat::LineStamp(c.time), c.line);
    EXPECT_EQ(LogTimeFormat::DayStamp(c.time), c.day);
  }
}

TEST(LogTimeFormatTest, StampsStayRightWhenTheSecondChangesBackAndForth) {
  const std::vector<std::pair<std::chrono::system_clock::time_point, std::string>> cases = {
      {vesktest::LocalTime(2024, 3, 5, 23, 59, 59, 998), "2024-03-05 23:59:59,998"},
      {vesktest::LocalTime(2024, 3, 5, 23, 59, 59, 999), "2024-03-05 23:59:59,999"},
      {vesktest::LocalTime(2024, 3, 6, 0, 0, 0, 0), "2024-03-06 00:00:00,000"},
      {vesktest::LocalTime(2024, 3, 5, 23, 59, 59, 5), "2024-03-05 23:59:59,005"},
      {vesktest::LocalTime(2024, 3, 6, 0, 0, 0, 610), "2024-03-06 00:00:00,610"},
      {vesktest::LocalTime(2031, 7, 19, 12, 0, 1, 0), "2031-07-19 12:00:01,000"},
  };
  for (const auto& [time, text] : cases) {
    auto chars = LogTimeFormat::LineStampChars(time);
    EXPECT_EQ(std::string(chars.begin(), chars.end()), text);
    EXPECT_EQ(LogTimeFormat::LineStamp(time), text);
  }
}

TEST(LogTimeFormatTest, DropsSubMillisecondParts) {
  auto time = vesktest::LocalTime(2024, 3, 5, 14, 7, 9, 42) + std::chrono::microseconds(999);
  EXPECT_EQ(LogTimeFormat::LineStamp(time), "2024-03-05 14:07:09,042");
}

}  // namespace
}  // namespace vesk
