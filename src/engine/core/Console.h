#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogSeverity { Message, Warning, Error };

struct ConsoleLine {
  LogSeverity severity;
  std::string text;
  bool operator==(const ConsoleLine&) const = default;
};

// The engine console: the one place host code reports to. Thread-safe.
// Lines go to stderr unless a ConsoleCapture is alive, which records them.
class Console {
 public:
  static void Message(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogSeverity severity, std::string_view text);
};

// While alive, records every console line instead of printing it, so tests
// can assert the exact texts. Captures nest; the innermost one records.
class ConsoleCapture {
 public:
  ConsoleCapture();
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  std::vector<ConsoleLine> Lines() const;
  std::vector<std::string> Texts() const;
  std::vector<std::string> Texts(LogSeverity severity) const;
  void Clear();

 private:
  friend class Console;
  void Record(LogSeverity severity, std::string_view text);

  mutable std::mutex mutex_;
  std::vector<ConsoleLine> lines_;
  ConsoleCapture* outer_;
};

}  // namespace engine
