#pragma once

#include <exception>
#include <functional>
#include <string>

#include "engine/core/Console.h"

namespace vesk {

// How script failures reach the console: the report text of an exception
// (its message and where in the scripts it happened) at the severity the
// caller chose. A tool may listen to every report, to stop at the first.
// Main thread only.
class ScriptErrors {
 public:
  using Listener = std::function<void(const std::exception& error)>;

  // The message, a line break, then "Lua (at <where>)": the Lua position of
  // the error without its trailing ": ", or "<no source>" when it has none
  // (a C++ exception, or a Lua error raised outside Lua code).
  static std::string FormatException(const std::exception& error);
  static std::string FormatException(const std::string& message, const std::string& source);

  // Logs FormatException(error) at `severity` and tells the listener.
  static void Report(engine::LogSeverity severity, const std::exception& error);
  static void SetListener(Listener listener);
};

}  // namespace vesk
