#pragma once

#include <string_view>
#include <vector>

#include "engine/platform/CrashReport.h"

namespace engine {

// The crash-reporter agent. Once initialised with the build's application
// identifier (10 hexadecimal digits), a fatal signal (SIGSEGV, SIGABRT,
// SIGBUS, SIGFPE, SIGILL) writes a small report into the "crash" folder of
// the writable data folder, using only async-signal-safe calls on a path
// prepared in advance, and is then raised again with the handler that was
// there before (so the process still dies as it would have). The next start
// finds the reports with PendingReports and takes them with TakeReports.
class CrashReporter {
 public:
  // Build setting holding the application identifier.
  static constexpr std::string_view kAppIdSetting = "crash_reporter_app_id";
  static constexpr std::string_view kFolder = "crash";

  // An empty id leaves the reporter off with a warning; any other id that is
  // not 10 hexadecimal digits throws std::invalid_argument. Initialising
  // again replaces the id and the folder (Application::PersistentDataPath).
  static void Init(std::string_view appId);
  static bool IsInitialised();
  // Puts the previous handlers back.
  static void Shutdown();

  // The reports in the data folder, oldest name first; they stay there.
  static std::vector<CrashReport> PendingReports();
  // The reports, removed from the folder.
  static std::vector<CrashReport> TakeReports();
};

}  // namespace engine
