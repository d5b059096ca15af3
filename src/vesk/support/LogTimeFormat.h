#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <string>

namespace vesk {

// Local-time texts of the log: line stamps and the daily file's date.
class LogTimeFormat {
 public:
  static constexpr std::size_t kLineStampLength = 23;

  // "yyyy-MM-dd HH:mm:ss,fff"
  static std::string LineStamp(std::chrono::system_clock::time_point time);
  // The same text without allocating. Each thread works out the local date
  // and time once per second and reuses them for the lines of that second.
  static std::array<char, kLineStampLength> LineStampChars(
      std::chrono::system_clock::time_point time);
  // "yyyyMMdd"
  static std::string DayStamp(std::chrono::system_clock::time_point time);
};

}  // namespace vesk
