#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Console.h"
#include "vesk/support/LoggerHelper.h"

namespace vesk {

// The engine console severity of a log level: DEBUG and INFO go out as
// messages, WARNING as a warning, ERROR as an error; NONE, EXCEPT, CRITICAL and
// any other value are not shown. Log and the log writer both report through it.
class ConsoleSeverity {
 public:
  static std::optional<engine::LogSeverity> Of(LoggerHelper::LogLevel level);
  // Sends the text at the level's severity; a level without one sends nothing.
  static void Report(LoggerHelper::LogLevel level, std::string_view text);
};

}  // namespace vesk
