/*
 * Sends host messages to the engine console. The Write overloads and Assert all end in Output,
 * which translates the level through LoggerLevel and leaves the choice of severity to
 * ConsoleSeverity. The one piece of state is the flag set by Init, and no writing method looks at
 * it, so messages may be written before Init.
 */
#include "vesk/support/Log.h"

#include <array>

#include "engine/core/Console.h"
#include "engine/storage/StoredSettings.h"
#include "vesk/support/ConsoleSeverity.h"

namespace vesk {

namespace {

// Each of Log's levels by the scripts' logger's name for it.
LoggerHelper::LogLevel LoggerLevel(Log::LogLevel level) {
  // Indexed by the value of Log::LogLevel, so the order must follow that enum: WARN is 1 and finds
  // WARNING in the second place.
  constexpr std::array<LoggerHelper::LogLevel, 5> kByLogLevel{
      LoggerHelper::ERROR, LoggerHelper::WARNING, LoggerHelper::INFO, LoggerHelper::DEBUG,
      LoggerHelper::CRITICAL};
  // A value outside the table becomes NONE, which Report drops.
  return level >= 0 && static_cast<std::size_t>(level) < kByLogLevel.size() ? kByLogLevel[level]
                                                                            : LoggerHelper::NONE;
}

}  // namespace

std::atomic<bool> Log::initialised_{false};

std::string Log::LevelToString(int level) {
  switch (level) {
    case ERROR:
      return "Error";
    case WARN:
      return "Warn";
    case INFO:
      return "Info";
    case DEBUG:
      return "Debug";
    case CRITICAL:
      return "Critical";
    default:
      return "---";
  }
}

void Log::Write(std::string_view format, const std::vector<engine::FormatArg>& args) {
  Write(INFO, format, args);
}

void Log::Write(LogLevel level, std::string_view format,
                const std::vector<engine::FormatArg>& args) {
  std::string message;
  try {
    message = engine::Formatter::Format(format, args);
  } catch (const engine::FormatError& error) {
    // The error goes out whatever `level` was, and the caller sees no exception.
    engine::Console::Error(error.what());
    return;
  }
  Output(level, message);
}

void Log::Write(LogLevel level, std::string_view message) { Output(level, message); }

void Log::Write(std::string_view message) { Output(INFO, message); }

// Only reports; the caller carries on after a false condition.
void Log::Assert(bool condition, std::string_view info) {
  if (!condition) {
    Output(INFO, info);
  }
}

void Log::Init() {
  // exchange sets the flag and returns its old value in one step, so of several threads calling at
  // once just one reads the setting.
  if (initialised_.exchange(true)) {
    return;
  }
  // Read but not applied: every level reaches the console.
  engine::StoredSettings::GetString("TTDEBUG_2U_MSG", "Error Warn Info Debug");
}

bool Log::IsInitialised() { return initialised_.load(); }

// Leaves the flag as it is: IsInitialised stays true afterwards.
void Log::Close() {}

void Log::ResetForTests() { initialised_.store(false); }

void Log::Output(LogLevel level, std::string_view message) {
  ConsoleSeverity::Report(LoggerLevel(level), message);
}

}  // namespace vesk
