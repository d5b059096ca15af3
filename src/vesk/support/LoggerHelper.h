#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>

namespace vesk {

class LogWriter;

// The scripts' logger: filters by level flags and appends timestamped lines
// to the daily log file. All operations may be called from any thread.
//
// C++ has no stack-frame reflection, so the "caller" of Info and Warning is
// the calling function named by the defaulted std::source_location, and the
// call stack of Debug, Error and Critical is the list of native frames from
// the caller upwards (execinfo's symbol texts).
class LoggerHelper {
 public:
  enum LogLevel : int {
    NONE = 0,
    DEBUG = 1,
    INFO = 2,
    WARNING = 4,
    ERROR = 8,
    EXCEPT = 16,
    CRITICAL = 32,
  };
  static constexpr int kAllLevels = DEBUG | INFO | WARNING | ERROR | EXCEPT | CRITICAL;

  static void Debug(std::string_view message, bool isShowStack = false);
  static void Info(std::string_view message, bool isShowStack = false,
                   std::source_location caller = std::source_location::current());
  static void Warning(std::string_view message, bool isShowStack = false,
                      std::source_location caller = std::source_location::current());
  static void Error(std::string_view message, bool isShowStack = false);
  // Logs the exception's own message. The stack trace of the innermost nested
  // exception would follow it; C++ exceptions carry none, so nothing does.
  static void Except(const std::exception& exception, std::string_view message = {});
  static void Critical(std::string_view message, bool isShowStack = false);
  // Writes out every line issued so far and closes the file; a later line
  // opens it again.
  static void Release();

  // The scripts' properties: each reads through its own name and writes
  // through set + the name.
  static int CurrentLogLevels();
  static void setCurrentLogLevels(int levels);
  // Debug lines are written only while this is empty.
  static std::string DebugFilterStr();
  static void setDebugFilterStr(std::string_view filter);
  // The master switch.
  static bool logEnabled();
  static void setLogEnabled(bool enabled);
  // The running number of the last debug line.
  static std::int64_t index();

  // Drains and drops the writer and restores every setting, so the next line
  // opens a new file below the current data folder with the current date.
  static void ResetForTests();
  // Until Release or the end of the process the writer's thread takes no
  // lines, so tests can leave lines queued.
  static void HoldWritesForTests();

 private:
  static bool IsSet(LogLevel level);
  // Stamps the line and queues it with its body, given in pieces.
  template <typename... Pieces>
  static void WriteLine(LogLevel level, const Pieces&... body);
  static std::shared_ptr<LogWriter> Writer();
};

}  // namespace vesk
