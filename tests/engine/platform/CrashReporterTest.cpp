/*
 * Checks that a process which dies of a fatal signal leaves a report that a later process can
 * read. The crash happens in a child process, while the parent, which never crashes, reads what
 * was left through PendingReports or TakeReports. Both sides meet in the "crash" directory under
 * the persistent data path, so the fixture sets that path before a child starts. Other tests cover
 * chaining to an earlier signal handler, shutting down, refusing bad application ids and reading
 * damaged files.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Console.h"
#include "engine/platform/Application.h"
#include "engine/platform/CrashReporter.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

using engine::CrashReporter;

// Ten hexadecimal digits in mixed case; the tests compare a report's id with this exact spelling,
// so the reporter must keep the case.
constexpr const char* kAppId = "0a1B2c3D4e";

// A write to a page that may not be touched: a real fault, not a raised one.
void TouchForbiddenPage() {
  // PROT_NONE allows neither reading nor writing, so the store below faults with SIGSEGV. The
  // volatile access keeps the compiler from dropping a write whose result is unused.
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(page) = 1;
}

// The temporary directory is a member, so it exists before the constructor body uses its path and
// is removed after the destructor body has shut the reporter down.
class CrashReporterTest : public ::testing::Test {
 protected:
  CrashReporterTest() { engine::Application::SetPersistentDataPath(dir_.Str()); }
  ~CrashReporterTest() override {
    CrashReporter::Shutdown();
    engine::Application::Reset();
  }

  // Runs `crash` in a child whose reporter is on; its exit code.
  static int CrashInChild(const std::function<void()>& crash) {
    return vesktest::RunInChild([&] {
      CrashReporter::Init(kAppId);
      crash();
      // Reached only when `crash` returns, so an exit code of 0 means that the child survived.
      return 0;
    });
  }

  const vesktest::TempDir& Dir() const { return dir_; }

 private:
  vesktest::TempDir dir_;
};

TEST_F(CrashReporterTest, EveryFatalSignalLeavesAReportForTheNextStart) {
  struct Case {
    int signal;
    std::string name;
    std::function<void()> crash;
  };
  // Only the SIGSEGV case is a genuine memory fault; SIGABRT comes from abort, and the other three
  // are raised.
  const std::vector<Case> cases = {
      {SIGSEGV, "SIGSEGV", TouchForbiddenPage},  {SIGABRT, "SIGABRT", [] { std::abort(); }},
      {SIGBUS, "SIGBUS", [] { raise(SIGBUS); }}, {SIGFPE, "SIGFPE", [] { raise(SIGFPE); }},
      {SIGILL, "SIGILL", [] { raise(SIGILL); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Times are whole seconds, so a crash in the same second gives an equal value; the bounds
    // below therefore include both ends.
    const std::time_t before = std::time(nullptr);
    EXPECT_NE(CrashInChild(c.crash), 0) << "the process still dies";
    // Taking the reports also deletes their files. Without that, the second round of the loop
    // would find two reports instead of one.
    const std::vector<engine::CrashReport> reports = CrashReporter::TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    const engine::CrashReport& report = reports.front();
    EXPECT_EQ(report.appId, kAppId);
    EXPECT_EQ(report.signal, c.signal);
    EXPECT_EQ(report.signalName, c.name);
    EXPECT_GT(report.processId, 0);
    // The report names the process that crashed, which is the child, not the one reading it.
    EXPECT_NE(report.processId, getpid());
    EXPECT_GE(report.time, before);
    EXPECT_LE(report.time, std::time(nullptr));
    EXPECT_EQ(report.file.parent_path(), Dir().Path() / "crash");
    EXPECT_FALSE(std::filesystem::exists(report.file)) << "taken";
    EXPECT_TRUE(CrashReporter::PendingReports().empty());
  }
}

TEST_F(CrashReporterTest, WithoutSanitizersTheChildDiesOfItsOwnSignal) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' own handlers end the process";
#else
  // A death by signal shows up as 128 plus the signal number: on Linux SIGFPE is 8 and gives 136,
  // SIGABRT is 6 and gives 134.
  EXPECT_EQ(CrashInChild([] { raise(SIGFPE); }), 128 + SIGFPE);
  EXPECT_EQ(CrashInChild([] { std::abort(); }), 128 + SIGABRT);
  EXPECT_EQ(CrashReporter::TakeReports().size(), 2u);
#endif
}

// The handler that was there before the reporter still runs after it.
TEST_F(CrashReporterTest, TheEarlierHandlerRunsAfterTheReport) {
  const int code = vesktest::RunInChild([] {
    struct sigaction earlier {};
    // Code 42 can be mistaken neither for a normal return nor for a death by SIGABRT. _exit may be
    // called from a signal handler, where exit may not.
    earlier.sa_handler = [](int) { _exit(42); };
    sigemptyset(&earlier.sa_mask);
    // Has to come before Init, because the reporter can only hand on to a handler that was
    // installed when it took over.
    sigaction(SIGABRT, &earlier, nullptr);
    CrashReporter::Init(kAppId);
    std::abort();
    return 0;
  });
  EXPECT_EQ(code, 42);
  EXPECT_EQ(CrashReporter::PendingReports().size(), 1u);
}

TEST_F(CrashReporterTest, CleanExitsAndShutDownReportersLeaveNoReport) {
  EXPECT_EQ(CrashInChild([] {}), 0);
  EXPECT_EQ(CrashInChild([] { CrashReporter::Shutdown(); }), 0);
  EXPECT_NE(vesktest::RunInChild([] {
              CrashReporter::Init(kAppId);
              CrashReporter::Shutdown();
              // After Shutdown the signal still kills the child, hence the nonzero code, but
              // nobody writes a report.
              raise(SIGILL);
              return 0;
            }),
            0);
  EXPECT_TRUE(CrashReporter::PendingReports().empty());
}

TEST_F(CrashReporterTest, ApplicationIdMustBeTenHexadecimalDigits) {
  // In order: nine digits, eleven digits, ten characters with a letter past f, and ten characters
  // with a space among them.
  for (const std::string id : {"0a1B2c3D4", "0a1B2c3D4e5", "0a1B2c3D4g", "0a1B2c3D 4"}) {
    try {
      CrashReporter::Init(id);
      ADD_FAILURE() << id;
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(),
                   "crash reporter: the application id must be 10 hexadecimal digits");
    }
    EXPECT_FALSE(CrashReporter::IsInitialised()) << id;
  }
  // Capturing must begin before the next Init, or its warning would be missed.
  engine::ConsoleCapture console;
  CrashReporter::Init("");
  EXPECT_FALSE(CrashReporter::IsInitialised());
  EXPECT_EQ(console.Texts(engine::LogSeverity::Warning),
            (std::vector<std::string>{
                "crash reporter: no application id is set; crash reports are off."}));
  CrashReporter::Init(kAppId);
  EXPECT_TRUE(CrashReporter::IsInitialised());
}

TEST_F(CrashReporterTest, DamagedReportsAreStillListedWithTheirText) {
  std::filesystem::create_directories(Dir().Path() / "crash");
  // A signal that is not a number and a time without a value both read as 0, while the id on the
  // good line is kept and the raw text is returned unchanged.
  const std::string text = "app_id=0a1B2c3D4e\nsignal=eleven\ntime=\n";
  std::ofstream(Dir().Path() / "crash" / "crash_1.crash") << text;
  std::ofstream(Dir().Path() / "crash" / "crash_2.crash.part") << "signal=11\n";
  const std::vector<engine::CrashReport> reports = CrashReporter::PendingReports();
  ASSERT_EQ(reports.size(), 1u) << "a report still being written is not one";
  EXPECT_EQ(reports[0].appId, "0a1B2c3D4e");
  EXPECT_EQ(reports[0].signal, 0);
  EXPECT_EQ(reports[0].time, 0);
  EXPECT_EQ(reports[0].text, text);
}

}  // namespace
