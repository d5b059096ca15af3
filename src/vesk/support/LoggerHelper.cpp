#include "vesk/support/LoggerHelper.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "engine/core/Clock.h"
#include "vesk/support/LogTimeFormat.h"
#include "vesk/support/LogWriter.h"

namespace vesk {

namespace {

struct LoggerState {
  std::atomic<int> levels{LoggerHelper::kAllLevels};
  std::atomic<bool> enabled{true};
  std::atomic<std::int64_t> index{0};
  std::mutex mutex;  // guards filter and writer
  std::string filter;
  std::shared_ptr<LogWriter> writer;
  bool exitHookInstalled = false;
};

// Never destroyed, so lines logged from other static destructors find it.
LoggerState& State() {
  static auto* state = new LoggerState;
  return *state;
}

void DropWriter() {
  std::shared_ptr<LogWriter> writer;
  {
    std::lock_guard lock(State().mutex);
    writer.swap(State().writer);
  }
  // The last owner's destructor writes out the queue.
}

// "Type.Method(): " from the last two name parts of a function signature.
std::string CallerText(const std::source_location& caller) {
  std::string_view name = caller.function_name();
  name = name.substr(0, name.find('('));
  if (auto space = name.rfind(' '); space != std::string_view::npos) {
    name.remove_prefix(space + 1);
  }
  auto methodStart = name.rfind("::");
  if (methodStart == std::string_view::npos) {
    return std::string(name) + "(): ";
  }
  std::string_view method = name.substr(methodStart + 2);
  std::string_view owner = name.substr(0, methodStart);
  if (auto ownerStart = owner.rfind("::"); ownerStart != std::string_view::npos) {
    owner.remove_prefix(ownerStart + 2);
  }
  return std::string(owner) + "." + std::string(method) + "(): ";
}

// Demangles "file(mangled+0x1f) [0x...]" into "file(Type::Method()+0x1f) [0x...]".
std::string FrameText(const char* symbol) {
  std::string text = symbol;
  auto open = text.find('(');
  auto plus = text.find('+', open);
  if (open == std::string::npos || plus == std::string::npos || plus == open + 1) {
    return text;
  }
  std::string mangled = text.substr(open + 1, plus - open - 1);
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
  if (status == 0 && demangled != nullptr) {
    text.replace(open + 1, mangled.size(), demangled);
  }
  std::free(demangled);
  return text;
}

// One line per native frame from the logging operation's caller upwards.
// The caller is found by its return address, so frames that a sanitizer's
// interceptor adds on top do not shift the start.
std::string CallStack(const void* callerReturn) {
  constexpr int kMaxFrames = 64;
  void* frames[kMaxFrames];
  int count = backtrace(frames, kMaxFrames);
  int first = 0;
  while (first < count && frames[first] != callerReturn) {
    ++first;
  }
  if (first == count) {
    first = 0;
  }
  char** symbols = backtrace_symbols(frames, count);
  std::string text;
  for (int i = first; symbols != nullptr && i < count; ++i) {
    text += FrameText(symbols[i]);
    text += '\n';
  }
  std::free(symbols);
  return text;
}

}  // namespace

// Not inlined, so the return address is the caller's.
[[gnu::noinline]] void LoggerHelper::Debug(std::string_view message, bool isShowStack) {
  if (!DebugFilterStr().empty() || !IsSet(DEBUG)) {
    return;
  }
  std::int64_t number = ++State().index;
  std::string body = " [DEBUG]: ";
  if (isShowStack) {
    body += CallStack(__builtin_return_address(0));
  }
  body += message;
  body += " Index = " + std::to_string(number);
  WriteLine(body, DEBUG);
}

void LoggerHelper::Info(std::string_view message, bool isShowStack, std::source_location caller) {
  if (!IsSet(INFO)) {
    return;
  }
  std::string body = " [INFO]: ";
  if (isShowStack) {
    body += CallerText(caller);
  }
  body += message;
  WriteLine(body, INFO);
}

void LoggerHelper::Warning(std::string_view message, bool isShowStack,
                           std::source_location caller) {
  if (!IsSet(WARNING)) {
    return;
  }
  std::string body = " [WARNING]: ";
  if (isShowStack) {
    body += CallerText(caller);
  }
  body += message;
  WriteLine(body, WARNING);
}

[[gnu::noinline]] void LoggerHelper::Error(std::string_view message, bool isShowStack) {
  if (!IsSet(ERROR)) {
    return;
  }
  std::string body = " [ERROR]: " + std::string(message) + "\n";
  if (isShowStack) {
    body += CallStack(__builtin_return_address(0));
  }
  WriteLine(body, ERROR);
}

void LoggerHelper::Except(const std::exception& exception, std::string_view message) {
  if (!IsSet(EXCEPT)) {
    return;
  }
  std::string body = " [EXCEPT]: ";
  if (!message.empty()) {
    body += message;
    body += '\n';
  }
  // The innermost nested exception would add its stack trace, but C++
  // exceptions carry none, so the exception's own message ends the line.
  body += exception.what();
  WriteLine(body, EXCEPT);
}

[[gnu::noinline]] void LoggerHelper::Critical(std::string_view message, bool isShowStack) {
  if (!IsSet(CRITICAL)) {
    return;
  }
  std::string body = " [CRITICAL]: " + std::string(message) + "\n";
  if (isShowStack) {
    body += CallStack(__builtin_return_address(0));
  }
  WriteLine(body, CRITICAL);
}

void LoggerHelper::Release() {
  std::shared_ptr<LogWriter> writer;
  {
    std::lock_guard lock(State().mutex);
    writer = State().writer;
  }
  if (writer) {
    writer->Release();
  }
}

int LoggerHelper::CurrentLogLevels() { return State().levels.load(); }

void LoggerHelper::SetCurrentLogLevels(int levels) { State().levels.store(levels); }

std::string LoggerHelper::DebugFilterStr() {
  std::lock_guard lock(State().mutex);
  return State().filter;
}

void LoggerHelper::SetDebugFilterStr(std::string_view filter) {
  std::lock_guard lock(State().mutex);
  State().filter = filter;
}

bool LoggerHelper::LogEnabled() { return State().enabled.load(); }

void LoggerHelper::SetLogEnabled(bool enabled) { State().enabled.store(enabled); }

std::int64_t LoggerHelper::Index() { return State().index.load(); }

void LoggerHelper::ResetForTests() {
  DropWriter();
  SetCurrentLogLevels(kAllLevels);
  SetDebugFilterStr({});
  SetLogEnabled(true);
  State().index.store(0);
}

bool LoggerHelper::IsSet(LogLevel level) { return (CurrentLogLevels() & level) != 0; }

void LoggerHelper::WriteLine(std::string_view body, LogLevel level) {
  if (!LogEnabled()) {
    return;
  }
  std::string line = LogTimeFormat::LineStamp(engine::Clock::Current().Now());
  line += body;
  Writer()->WriteLog(std::move(line), level, false);
}

std::shared_ptr<LogWriter> LoggerHelper::Writer() {
  LoggerState& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.writer) {
    state.writer = std::make_shared<LogWriter>();
    if (!state.exitHookInstalled) {
      // Lines still queued at exit are written out before the process ends.
      std::atexit(DropWriter);
      state.exitHookInstalled = true;
    }
  }
  return state.writer;
}

}  // namespace vesk
