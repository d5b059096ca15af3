#include "vesk/support/LogTimeFormat.h"

#include <cstdio>
#include <ctime>

namespace vesk {

namespace {

std::tm LocalTime(std::chrono::system_clock::time_point time) {
  std::time_t seconds =
      std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(time));
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

}  // namespace

std::string LogTimeFormat::LineStamp(std::chrono::system_clock::time_point time) {
  std::tm local = LocalTime(time);
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                    time - std::chrono::floor<std::chrono::seconds>(time))
                    .count();
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d,%03d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(millis));
  return text;
}

std::string LogTimeFormat::DayStamp(std::chrono::system_clock::time_point time) {
  std::tm local = LocalTime(time);
  char text[48];
  std::snprintf(text, sizeof text, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  return text;
}

}  // namespace vesk
