#pragma once

#include <atomic>
#include <concepts>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Formatter.h"

namespace vesk {

// Levelled host messages sent to the engine console. ERROR goes out as an
// engine error, WARN as a warning, INFO and DEBUG as plain messages; any other
// level (CRITICAL included) is dropped.
class Log {
 public:
  enum LogLevel : int { ERROR = 0, WARN = 1, INFO = 2, DEBUG = 3, CRITICAL = 4 };

  // "Error", "Warn", "Info", "Debug", "Critical"; "---" for any other value.
  static std::string LevelToString(int level);

  // Formats with .NET-style placeholders; a bad format reports the formatting
  // error as one engine error and outputs nothing else.
  static void Write(std::string_view format, const std::vector<engine::FormatArg>& args);
  static void Write(LogLevel level, std::string_view format,
                    const std::vector<engine::FormatArg>& args);
  // Unformatted: the message goes out as it stands.
  static void Write(LogLevel level, std::string_view message);
  static void Write(std::string_view message);

  template <typename... Args>
  requires(sizeof...(Args) > 0 && (std::constructible_from<engine::FormatArg, Args> &&
                                   ...)) static void Write(std::string_view format,
                                                           Args&&... args) {
    Write(format, std::vector<engine::FormatArg>{engine::FormatArg(std::forward<Args>(args))...});
  }
  template <typename... Args>
  requires(sizeof...(Args) > 0 && (std::constructible_from<engine::FormatArg, Args> &&
                                   ...)) static void Write(LogLevel level, std::string_view format,
                                                           Args&&... args) {
    Write(level, format,
          std::vector<engine::FormatArg>{engine::FormatArg(std::forward<Args>(args))...});
  }

  // Outputs `info` at INFO when the condition is false.
  static void Assert(bool condition, std::string_view info);

  // Reads the stored debug-message setting on the first call only; its value
  // changes nothing that is written.
  static void Init();
  static bool IsInitialised();
  static void Close();
  // Forgets Init, so the next call is a first call again.
  static void ResetForTests();

 private:
  static void Output(LogLevel level, std::string_view message);

  static std::atomic<bool> initialised_;
};

}  // namespace vesk
