/*
 * Sends plain text straight to the engine console and gathers loose format arguments into a vector
 * for the overloads that take one. Those overloads do the formatting, so both ways of calling
 * produce the same text.
 */
#pragma once

#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Console.h"
#include "engine/core/Formatter.h"

namespace vesk {

// Thin logging shim over the engine console for the scripts.
class Helper {
 public:
  static void Log(std::string_view message) { engine::Console::Message(message); }
  static void LogWarning(std::string_view message) { engine::Console::Warning(message); }
  static void LogError(std::string_view message) { engine::Console::Error(message); }

  static void LogFormat(std::string_view format, const std::vector<engine::FormatArg>& args);
  static void LogWarningFormat(std::string_view format, const std::vector<engine::FormatArg>& args);
  static void LogErrorFormat(std::string_view format, const std::vector<engine::FormatArg>& args);

  template <typename... Args>
  requires(std::is_constructible_v<engine::FormatArg, Args>&&...) static void LogFormat(
      std::string_view format, Args&&... args) {
    // The vector leads to the non-template overload because the constraint drops this template for
    // it. If a FormatArg could be built from such a vector, this call would match the template
    // again and recurse.
    LogFormat(format,
              std::vector<engine::FormatArg>{engine::FormatArg(std::forward<Args>(args))...});
  }
  template <typename... Args>
  requires(std::is_constructible_v<engine::FormatArg, Args>&&...) static void LogWarningFormat(
      std::string_view format, Args&&... args) {
    LogWarningFormat(
        format, std::vector<engine::FormatArg>{engine::FormatArg(std::forward<Args>(args))...});
  }
  template <typename... Args>
  requires(std::is_constructible_v<engine::FormatArg, Args>&&...) static void LogErrorFormat(
      std::string_view format, Args&&... args) {
    LogErrorFormat(format,
                   std::vector<engine::FormatArg>{engine::FormatArg(std::forward<Args>(args))...});
  }

  // Both forms ignore the condition, so a false one neither logs nor stops, though the argument
  // expressions are still evaluated.
  static void Assert(bool) {}
  static void Assert(bool, std::string_view) {}
};

}  // namespace vesk
