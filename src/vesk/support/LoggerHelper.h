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

  static int CurrentLogLevels();
  static void SetCurrentLogLevels(int levels);
  // Debug lines are written only while this is empty.
  static std::string DebugFilterStr();
  static void SetDebugFilterStr(std::string_view filter);
  static bool LogEnabled();
  static void SetLogEnabled(bool enabled);
  // The running number of the last debug line written.
  static std::int64_t Index();

  // Drains and drops the writer and restores every setting, so the next line
  // opens a new file below the current data folder with the current date.
  static void ResetForTests();

 private:
  static bool IsSet(LogLevel level);
  static void WriteLine(std::string_view body, LogLevel level);
  static std::shared_ptr<LogWriter> Writer();
};

}  // namespace vesk
