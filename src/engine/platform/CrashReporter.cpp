/*
 * Writes a small key=value file when the process dies on a fatal signal and reads such files back
 * later. Init prepares the folder and application id in fixed buffers before it installs the
 * handlers, since the handler may neither allocate nor lock. On a signal the handler writes one
 * report, puts the earlier handler back and raises the signal again, so the process still ends as
 * it would have. PendingReports parses the finished files, and TakeReports also deletes them.
 */
#include "engine/platform/CrashReporter.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstring>
#include <ctime>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/core/Console.h"
#include "engine/core/FileIo.h"
#include "engine/platform/Application.h"

namespace engine {
namespace {

constexpr std::size_t kAppIdLength = 10;
constexpr std::array<int, 5> kFatalSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr std::string_view kReportSuffix = ".crash";
constexpr std::size_t kPathCapacity = 4096;
// Room for the handler itself on a stack that overflowed.
constexpr std::size_t kAlternateStack = 64 * 1024;

// Everything the handler reads, prepared before any signal can come.
struct HandlerState {
  std::array<char, kPathCapacity> folder{};
  std::array<char, 64> appId{};
  // Holds the earlier action for each signal at the same index as in kFatalSignals.
  std::array<struct sigaction, kFatalSignals.size()> previous{};
  std::atomic<bool> installed{false};
  // Set by the first signal to arrive, so a crash inside the handler does not start a second
  // report.
  std::atomic_flag reporting = ATOMIC_FLAG_INIT;
};

// Init calls this before installing handlers, so the static is already constructed when a signal
// comes.
HandlerState& State() {
  static HandlerState state;
  return state;
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGABRT:
      return "SIGABRT";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    // The handler is installed for five signals only, so what remains here is SIGILL.
    default:
      return "SIGILL";
  }
}

// A fixed buffer filled with async-signal-safe steps only.
class SignalSafeText {
 public:
  // Text that does not fit is cut off; one byte is kept back so the buffer always ends in a null.
  void Append(const char* text) {
    for (; *text != '\0' && length_ + 1 < buffer_.size(); ++text) buffer_[length_++] = *text;
    buffer_[length_] = '\0';
  }
  // Digits come out lowest first and are appended in reverse: -305 yields 5, 0, 3 and then "-305".
  // The negation is done unsigned, so the smallest long long does not overflow, and the do loop
  // gives zero its one digit.
  void Append(long long number) {
    std::array<char, 24> digits{};
    std::size_t count = 0;
    const bool negative = number < 0;
    unsigned long long value = negative ? 0ULL - static_cast<unsigned long long>(number)
                                        : static_cast<unsigned long long>(number);
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    if (negative) Append("-");
    while (count > 0) {
      const std::array<char, 2> digit = {digits[--count], '\0'};
      Append(digit.data());
    }
  }
  const char* Data() const { return buffer_.data(); }
  std::size_t Length() const { return length_; }

 private:
  std::array<char, kPathCapacity> buffer_{};
  std::size_t length_ = 0;
};

void WriteAll(int fd, const SignalSafeText& text) {
  std::size_t written = 0;
  while (written < text.Length()) {
    // write may take only part of the text, so the rest is sent in further rounds.
    const ssize_t result = write(fd, text.Data() + written, text.Length() - written);
    if (result <= 0) return;
    written += static_cast<std::size_t>(result);
  }
}

// Written under a temporary name and renamed, so a report is never seen half
// written.
void WriteReport(int signal) {
  HandlerState& state = State();
  const long long pid = getpid();
  SignalSafeText part;
  part.Append(state.folder.data());
  part.Append("/crash_");
  part.Append(pid);
  // The shared stem is copied before ".part" is added: process 123 writes crash_123.part and ends
  // with crash_123.crash. Both lie in the same folder, so the rename stays within one file system.
  SignalSafeText done;
  done.Append(part.Data());
  // data() is null-terminated here because the view covers a whole string literal.
  done.Append(kReportSuffix.data());
  part.Append(".part");
  const int fd = open(part.Data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  SignalSafeText report;
  report.Append("app_id=");
  report.Append(state.appId.data());
  report.Append("\nsignal=");
  report.Append(static_cast<long long>(signal));
  report.Append("\nsignal_name=");
  report.Append(SignalName(signal));
  report.Append("\npid=");
  report.Append(pid);
  report.Append("\ntime=");
  report.Append(static_cast<long long>(time(nullptr)));
  report.Append("\n");
  WriteAll(fd, report);
  // Flushed before the rename, so the final name is not given to data still waiting to reach the
  // disk.
  fsync(fd);
  close(fd);
  rename(part.Data(), done.Data());
}

void RestorePrevious(int signal) {
  HandlerState& state = State();
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    if (kFatalSignals[i] == signal) sigaction(signal, &state.previous[i], nullptr);
  }
}

void OnFatalSignal(int signal, siginfo_t*, void*) {
  if (!State().reporting.test_and_set()) WriteReport(signal);
  RestorePrevious(signal);
  // The signal is blocked while its own handler runs, so this one stays pending and reaches the
  // restored action once the handler returns.
  raise(signal);
}

void InstallAlternateStack() {
  // Static because the system goes on using this memory after the function returns.
  static std::array<char, kAlternateStack> memory{};
  stack_t stack{};
  stack.ss_sp = memory.data();
  stack.ss_size = memory.size();
  sigaltstack(&stack, nullptr);
}

bool IsAppId(std::string_view id) {
  return id.size() == kAppIdLength &&
         std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// Throws rather than cutting the text short; the extra 1 leaves room for the closing null.
template <std::size_t N>
void CopyText(std::array<char, N>& target, const std::string& text) {
  if (text.size() + 1 > N) throw std::invalid_argument("crash reporter: path too long: " + text);
  std::copy(text.begin(), text.end(), target.begin());
  target[text.size()] = '\0';
}

std::filesystem::path Folder() {
  return std::filesystem::path(Application::PersistentDataPath()) /
         std::string(CrashReporter::kFolder);
}

CrashReport Parse(const std::filesystem::path& file, std::string text) {
  CrashReport report;
  report.file = file;
  // The stream works on its own copy, so `text` can be moved into the report at the end.
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    // stoi and stoll throw invalid_argument or out_of_range, both kinds of logic_error. The try
    // covers a single line, so later fields are still read.
    try {
      if (key == "app_id") report.appId = value;
      if (key == "signal") report.signal = std::stoi(value);
      if (key == "signal_name") report.signalName = value;
      if (key == "pid") report.processId = std::stoll(value);
      if (key == "time") report.time = std::stoll(value);
    } catch (const std::logic_error&) {
      // A damaged number keeps its start value; the text is kept whole.
    }
  }
  report.text = std::move(text);
  return report;
}

}  // namespace

void CrashReporter::Init(std::string_view appId) {
  if (appId.empty()) {
    Console::Warning("crash reporter: no application id is set; crash reports are off.");
    return;
  }
  if (!IsAppId(appId)) {
    throw std::invalid_argument("crash reporter: the application id must be 10 hexadecimal digits");
  }
  const std::filesystem::path folder = Folder();
  std::filesystem::create_directories(folder);
  // Earlier handlers must be removed first. Otherwise `previous` would record OnFatalSignal
  // itself, and restoring it would bring the signal back to this handler instead of ending the
  // process.
  Shutdown();
  HandlerState& state = State();
  CopyText(state.folder, folder.string());
  CopyText(state.appId, std::string(appId));
  state.reporting.clear();
  InstallAlternateStack();
  struct sigaction action {};
  action.sa_sigaction = &OnFatalSignal;
  // SA_ONSTACK runs the handler on the alternate stack; after a stack overflow the normal one has
  // no room left for it.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    sigaction(kFatalSignals[i], &action, &state.previous[i]);
  }
  state.installed.store(true);
}

bool CrashReporter::IsInitialised() { return State().installed.load(); }

void CrashReporter::Shutdown() {
  HandlerState& state = State();
  // The exchange makes a second call do nothing. Without it, a call before Init would install the
  // zeroed entries of `previous` as actions.
  if (!state.installed.exchange(false)) return;
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    sigaction(kFatalSignals[i], &state.previous[i], nullptr);
  }
}

std::vector<CrashReport> CrashReporter::PendingReports() {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // With the error_code form a missing folder gives an empty range, so there are simply no
  // reports.
  for (const auto& entry : std::filesystem::directory_iterator(Folder(), error)) {
    // The suffix test passes over ".part" files left by a report that was never finished.
    if (entry.is_regular_file() && entry.path().extension() == kReportSuffix) {
      files.push_back(entry.path());
    }
  }
  // Directory order is unspecified, so sorting makes the result repeatable. The order is by path
  // text, not by age: crash_10 comes before crash_9.
  std::sort(files.begin(), files.end());
  std::vector<CrashReport> reports;
  for (const auto& file : files) {
    if (auto text = FileIo::ReadText(file)) reports.push_back(Parse(file, std::move(*text)));
  }
  return reports;
}

std::vector<CrashReport> CrashReporter::TakeReports() {
  std::vector<CrashReport> reports = PendingReports();
  for (const CrashReport& report : reports) {
    std::error_code error;
    // A failed removal is ignored; that report is still returned now and will turn up again on the
    // next call.
    std::filesystem::remove(report.file, error);
  }
  return reports;
}

}  // namespace engine
