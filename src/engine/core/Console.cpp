/*
 * Sends each console line either to the innermost live capture or, when there is none, to stderr.
 * Message, Warning and Error funnel into Write, which picks the destination under one process-wide
 * mutex. Live captures form a linked stack through outer_, guarded by that same mutex, while each
 * capture protects its recorded lines with a mutex of its own.
 */
#include "engine/core/Console.h"

#include <cstdio>

namespace engine {
namespace {

std::mutex& ConsoleMutex() {
  static std::mutex mutex;
  return mutex;
}

// The innermost live capture, guarded by ConsoleMutex().
ConsoleCapture*& InnermostCapture() {
  static ConsoleCapture* capture = nullptr;
  return capture;
}

const char* SeverityTag(LogSeverity severity) {
  switch (severity) {
    case LogSeverity::Message:
      return "[message] ";
    case LogSeverity::Warning:
      return "[warning] ";
    case LogSeverity::Error:
      return "[error] ";
  }
  return "[message] ";
}

}  // namespace

void Console::Message(std::string_view text) { Write(LogSeverity::Message, text); }

void Console::Warning(std::string_view text) { Write(LogSeverity::Warning, text); }

void Console::Error(std::string_view text) { Write(LogSeverity::Error, text); }

void Console::Write(LogSeverity severity, std::string_view text) {
  // Held while the capture records, so its destructor, which needs this mutex too, cannot finish
  // in between. The order is this mutex first, then the capture's own.
  std::lock_guard lock(ConsoleMutex());
  if (ConsoleCapture* capture = InnermostCapture()) {
    capture->Record(severity, text);
    return;
  }
  // Built whole first, so the tag, text and newline go out in a single fwrite.
  std::string line = SeverityTag(severity);
  line.append(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

ConsoleCapture::ConsoleCapture() {
  std::lock_guard lock(ConsoleMutex());
  outer_ = InnermostCapture();
  InnermostCapture() = this;
}

ConsoleCapture::~ConsoleCapture() {
  std::lock_guard lock(ConsoleMutex());
  // Captures normally end innermost first; unlink this one wherever it sits.
  ConsoleCapture** link = &InnermostCapture();
  // If A is destroyed while B, opened inside it, still lives, the walk stops at B's outer_ and
  // points it at A's outer_. B keeps recording and nothing refers to A any more.
  while (*link != nullptr && *link != this) {
    link = &(*link)->outer_;
  }
  if (*link == this) {
    *link = outer_;
  }
}

std::vector<ConsoleLine> ConsoleCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> ConsoleCapture::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  texts.reserve(lines_.size());
  for (const ConsoleLine& line : lines_) {
    texts.push_back(line.text);
  }
  return texts;
}

std::vector<std::string> ConsoleCapture::Texts(LogSeverity severity) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  for (const ConsoleLine& line : lines_) {
    if (line.severity == severity) {
      texts.push_back(line.text);
    }
  }
  return texts;
}

void ConsoleCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

void ConsoleCapture::Record(LogSeverity severity, std::string_view text) {
  std::lock_guard lock(mutex_);
  lines_.push_back(ConsoleLine{severity, std::string(text)});
}

}  // namespace engine
