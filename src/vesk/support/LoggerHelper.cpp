/*
 * Filters log calls by level flags and a master switch, stamps the surviving lines with the engine
 * clock and hands their pieces to one shared writer, made on first use. Settings, counter and
 * writer live in one process-wide state: flags and counter are atomics read without a lock, while
 * the filter text and the writer pointer need the mutex. Callers hold a shared reference to the
 * writer while they use it, so dropping it on another thread cannot destroy it under a running
 * call.
 */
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
  // Touched only under the mutex as well; it stays true after the writer is dropped, so a later
  // writer does not register the hook twice.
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
    // Only the swap happens under the lock; the writer is destroyed after it, so draining to disk
    // does not block threads that need the mutex. Without a writer this does nothing.
    std::lock_guard lock(State().mutex);
    writer.swap(State().writer);
  }
  // The last owner's destructor writes out the queue.
}

// "Type.Method(): " from the last two name parts of a function signature.
std::string CallerText(const std::source_location& caller) {
  std::string_view name = caller.function_name();
  // "void app::Shop::Open(int)" is cut at the parenthesis, then after the last space to
  // "app::Shop::Open", and ends as "Shop.Open(): ". A plain "int main()" has no "::" and gives
  // "main(): ".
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
  // A frame such as "app(+0x1f)" has no name between the parenthesis and the plus sign, so its
  // text stays as it is.
  if (open == std::string::npos || plus == std::string::npos || plus == open + 1) {
    return text;
  }
  std::string mangled = text.substr(open + 1, plus - open - 1);
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
  // A name that cannot be demangled keeps its raw form. The result is a malloc'ed buffer, hence
  // the free below, which also accepts null.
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
  // If the caller is not among the captured frames, the whole trace is printed rather than none of
  // it.
  if (first == count) {
    first = 0;
  }
  // The texts share one malloc'ed block, so only the array is freed. On failure it is null and the
  // stack stays empty.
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

template <typename... Pieces>
void LoggerHelper::WriteLine(LogLevel level, const Pieces&... body) {
  // The master switch is tested here, after the level test and any stack capture in the callers.
  if (!logEnabled()) {
    return;
  }
  auto stamp = LogTimeFormat::LineStampChars(engine::Clock::Current().Now());
  Writer()->WriteLog({std::string_view(stamp.data(), stamp.size()), std::string_view(body)...},
                     level, false);
}

// Not inlined, so the return address is the caller's.
[[gnu::noinline]] void LoggerHelper::Debug(std::string_view message, bool isShowStack) {
  if (!DebugFilterStr().empty() || !IsSet(DEBUG)) {
    return;
  }
  // The atomic increment gives concurrent calls different numbers, starting at 1. It runs before
  // the master switch is tested, so calls made while logging is off still count, but those stopped
  // by level or filter do not.
  const std::string number = std::to_string(++State().index);
  // The return address must be read in this function; inside CallStack it would point back into
  // Debug.
  const std::string stack = isShowStack ? CallStack(__builtin_return_address(0)) : std::string();
  WriteLine(DEBUG, " [DEBUG]: ", stack, message, " Index = ", number);
}

void LoggerHelper::Info(std::string_view message, bool isShowStack, std::source_location caller) {
  if (!IsSet(INFO)) {
    return;
  }
  // The temporary caller text lives until this statement ends, so the view WriteLine makes of it
  // stays valid.
  WriteLine(INFO, " [INFO]: ", isShowStack ? CallerText(caller) : std::string(), message);
}

void LoggerHelper::Warning(std::string_view message, bool isShowStack,
                           std::source_location caller) {
  if (!IsSet(WARNING)) {
    return;
  }
  WriteLine(WARNING, " [WARNING]: ", isShowStack ? CallerText(caller) : std::string(), message);
}

[[gnu::noinline]] void LoggerHelper::Error(std::string_view message, bool isShowStack) {
  if (!IsSet(ERROR)) {
    return;
  }
  const std::string stack = isShowStack ? CallStack(__builtin_return_address(0)) : std::string();
  // The break after the message is written even without a stack, and the writer adds its own, so
  // an empty line follows the entry.
  WriteLine(ERROR, " [ERROR]: ", message, "\n", stack);
}

void LoggerHelper::Except(const std::exception& exception, std::string_view message) {
  if (!IsSet(EXCEPT)) {
    return;
  }
  // The innermost nested exception would add its stack trace, but C++
  // exceptions carry none, so the exception's own message ends the line.
  WriteLine(EXCEPT, " [EXCEPT]: ", message, message.empty() ? "" : "\n", exception.what());
}

[[gnu::noinline]] void LoggerHelper::Critical(std::string_view message, bool isShowStack) {
  if (!IsSet(CRITICAL)) {
    return;
  }
  const std::string stack = isShowStack ? CallStack(__builtin_return_address(0)) : std::string();
  WriteLine(CRITICAL, " [CRITICAL]: ", message, "\n", stack);
}

void LoggerHelper::Release() {
  // The pointer is copied instead of calling Writer(), so a release before the first line does not
  // create a writer.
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

void LoggerHelper::setCurrentLogLevels(int levels) { State().levels.store(levels); }

std::string LoggerHelper::DebugFilterStr() {
  std::lock_guard lock(State().mutex);
  return State().filter;
}

void LoggerHelper::setDebugFilterStr(std::string_view filter) {
  std::lock_guard lock(State().mutex);
  State().filter = filter;
}

bool LoggerHelper::logEnabled() { return State().enabled.load(); }

void LoggerHelper::setLogEnabled(bool enabled) { State().enabled.store(enabled); }

std::int64_t LoggerHelper::index() { return State().index.load(); }

void LoggerHelper::ResetForTests() {
  DropWriter();
  setCurrentLogLevels(kAllLevels);
  setDebugFilterStr({});
  setLogEnabled(true);
  State().index.store(0);
}

void LoggerHelper::HoldWritesForTests() { Writer()->HoldForTests(); }

// With levels 12 (WARNING | ERROR), INFO gives 12 & 2 = 0 and is dropped, while ERROR gives 8 and
// passes.
bool LoggerHelper::IsSet(LogLevel level) { return (CurrentLogLevels() & level) != 0; }

std::shared_ptr<LogWriter> LoggerHelper::Writer() {
  LoggerState& state = State();
  // Creation stays under the lock so that two first callers cannot make two writers. The mutex is
  // not recursive, so the LogWriter constructor must not log through this class.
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
