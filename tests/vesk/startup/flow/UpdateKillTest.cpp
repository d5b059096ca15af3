#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "UpdateTestSandbox.h"
#include "vesk/startup/flow/StagedCommit.h"

namespace vesktest {
namespace {

constexpr int kBundles = 20;

// Many changed files, served slowly, so kills land during the downloads and
// during the move into place. The children use 8 transfers, which run on
// threads of their own: a forked child has none of the parent's pool threads.
class UpdateKillTest : public UpdateTestSandbox {
 protected:
  UpdateKillTest() : UpdateTestSandbox(kBundles) {
    const auto root = Dir().Path() / "new/server/Android";
    for (const auto& entry : Needed()) {
      Server().Serve(
          "/Android/" + entry.AssetName,
          ServedFile(ReadText(root / entry.AssetName)).InPieces(256, std::chrono::milliseconds(1)));
    }
  }

  // The update in a child process of its own, on real time.
  pid_t StartChild() {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      int code = 1;
      {
        engine::Player player;
        auto update = MakeUpdate(8);
        Start(*update);
        while (!outcome_) {
          player.Step(0.1);
          usleep(500);
        }
        code = *outcome_ == vesk::PerFileUpdate::Outcome::Updated ? 0 : 2;
      }
      _exit(code);
    }
    return pid;
  }

  // The child's exit code; a child still running after a generous limit is
  // killed and counts as failed.
  static int WaitForExit(pid_t pid) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid) {
      if (std::chrono::steady_clock::now() > limit) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Kills at a random moment, or right after the move into place began.
  void KillAt(pid_t pid, std::mt19937& random, bool duringCommit) {
    if (duringCommit) {
      auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!std::filesystem::exists(Data() / "hashtmp/commit")) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the child never began its move";
        std::this_thread::yield();
      }
      usleep(std::uniform_int_distribution<int>(0, 300)(random));
    } else {
      usleep(std::uniform_int_distribution<int>(0, 60000)(random));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
};

TEST_F(UpdateKillTest, AKilledUpdateLeavesTheOldSetOrTheNewOneAndAFinalRunCompletes) {
  player_.reset();  // each child runs a player of its own
  std::mt19937 random(20261224);
  for (int run = 0; run < 40; ++run) {
    SCOPED_TRACE(run);
    pid_t pid = StartChild();
    ASSERT_GT(pid, 0);
    KillAt(pid, random, run % 2 == 1);
    // The next start finishes a move that was under way before reading.
    vesk::StagedCommit::ResumeIfInterrupted();
    const std::string release = InstalledRelease();
    ASSERT_TRUE(release == "old" || release == "new") << release;
    if (release == "new") {
      std::filesystem::remove_all(Data() / "hashtmp");
      InstallOld();
    }
  }
  vesk::StagedCommit::ResumeIfInterrupted();
  EXPECT_EQ(WaitForExit(StartChild()), 0);
  EXPECT_EQ(InstalledRelease(), "new");
  EXPECT_EQ(ReadText(Data() / "hashtmp/tmp.file"), "");
}

}  // namespace
}  // namespace vesktest
