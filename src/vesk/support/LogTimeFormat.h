#pragma once

#include <chrono>
#include <string>

namespace vesk {

// Local-time texts of the log: line stamps and the daily file's date.
class LogTimeFormat {
 public:
  // "yyyy-MM-dd HH:mm:ss,fff"
  static std::string LineStamp(std::chrono::system_clock::time_point time);
  // "yyyyMMdd"
  static std::string DayStamp(std::chrono::system_clock::time_point time);
};

}  // namespace vesk
