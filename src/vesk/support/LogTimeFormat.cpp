/*
 * Formats log times in local time. Line stamps are put together from a per-thread cached text for
 * the whole second plus three digits for the milliseconds, so a burst of lines costs one calendar
 * conversion per second and thread. LineStamp wraps LineStampChars; DayStamp converts afresh on
 * each call.
 */
#include "vesk/support/LogTimeFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>

namespace vesk {

namespace {

// "yyyy-MM-dd HH:mm:ss,"
constexpr std::size_t kSecondTextLength = 20;

// localtime_r fills the caller's own struct, whereas localtime shares one between threads.
std::tm LocalTime(std::time_t seconds) {
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

// The second whose text was worked out last on this thread. Trivially
// destructible, so lines logged during the end of the process may still use it.
struct SecondText {
  // The smallest value stands for "nothing cached", so the first real second counts as a change.
  std::int64_t second = std::numeric_limits<std::int64_t>::min();
  std::array<char, kSecondTextLength> text{};
};

const SecondText& TextOfSecond(std::int64_t second) {
  thread_local SecondText cached;
  if (cached.second != second) {
    std::tm local = LocalTime(static_cast<std::time_t>(second));
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d,", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    // Copies the 20 characters up to and including the comma and leaves out snprintf's terminating
    // zero.
    std::copy_n(text, kSecondTextLength, cached.text.begin());
    cached.second = second;
  }
  return cached;
}

}  // namespace

std::array<char, LogTimeFormat::kLineStampLength> LogTimeFormat::LineStampChars(
    std::chrono::system_clock::time_point time) {
  // floor rounds towards the past, which keeps the milliseconds between 0 and 999 even before
  // 1970: -0.25 s becomes second -1 and 750 ms.
  auto second = std::chrono::floor<std::chrono::seconds>(time);
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time - second).count();
  std::array<char, kLineStampLength> stamp;
  const SecondText& secondText = TextOfSecond(second.time_since_epoch().count());
  std::copy_n(secondText.text.begin(), kSecondTextLength, stamp.begin());
  // Digits are taken one at a time to keep leading zeros: 47 gives 0, 4 and 7.
  stamp[kSecondTextLength] = static_cast<char>('0' + millis / 100);
  stamp[kSecondTextLength + 1] = static_cast<char>('0' + millis / 10 % 10);
  stamp[kSecondTextLength + 2] = static_cast<char>('0' + millis % 10);
  return stamp;
}

std::string LogTimeFormat::LineStamp(std::chrono::system_clock::time_point time) {
  std::array<char, kLineStampLength> stamp = LineStampChars(time);
  // The array has no terminating zero, so the string is built from its bounds.
  return std::string(stamp.begin(), stamp.end());
}

std::string LogTimeFormat::DayStamp(std::chrono::system_clock::time_point time) {
  std::tm local = LocalTime(
      std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(time)));
  char text[48];
  std::snprintf(text, sizeof text, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  return text;
}

}  // namespace vesk
