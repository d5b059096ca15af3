#include "vesk/support/Log.h"

#include "engine/core/Console.h"
#include "engine/storage/StoredSettings.h"

namespace vesk {

std::atomic<bool> Log::_init{false};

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
    engine::Console::Error(error.what());
    return;
  }
  Output(level, message);
}

void Log::Write(LogLevel level, std::string_view message) { Output(level, message); }

void Log::Write(std::string_view message) { Output(INFO, message); }

void Log::Assert(bool condition, std::string_view info) {
  if (!condition) {
    Output(INFO, info);
  }
}

void Log::Init() {
  if (_init.exchange(true)) {
    return;
  }
  // Read but not applied: every level reaches the console.
  engine::StoredSettings::GetString("TTDEBUG_2U_MSG", "Error Warn Info Debug");
}

bool Log::IsInitialised() { return _init.load(); }

void Log::Close() {}

void Log::Output(LogLevel level, std::string_view message) {
  switch (level) {
    case ERROR:
      engine::Console::Error(message);
      break;
    case WARN:
      engine::Console::Warning(message);
      break;
    case INFO:
    case DEBUG:
      engine::Console::Message(message);
      break;
    default:
      break;
  }
}

}  // namespace vesk
