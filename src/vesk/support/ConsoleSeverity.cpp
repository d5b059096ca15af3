/*
 * Translates log levels to engine console severities and writes a text only when its level has
 * one.
 */
#include "vesk/support/ConsoleSeverity.h"

namespace vesk {

std::optional<engine::LogSeverity> ConsoleSeverity::Of(LoggerHelper::LogLevel level) {
  switch (level) {
    case LoggerHelper::DEBUG:
    case LoggerHelper::INFO:
      return engine::LogSeverity::Message;
    case LoggerHelper::WARNING:
      return engine::LogSeverity::Warning;
    case LoggerHelper::ERROR:
      return engine::LogSeverity::Error;
    // The empty result keeps Report silent, so a new level stays hidden until it gets a case
    // above.
    default:
      return std::nullopt;
  }
}

void ConsoleSeverity::Report(LoggerHelper::LogLevel level, std::string_view text) {
  if (std::optional<engine::LogSeverity> severity = Of(level)) {
    engine::Console::Write(*severity, text);
  }
}

}  // namespace vesk
