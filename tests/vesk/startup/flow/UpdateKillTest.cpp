#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include "UpdateTestSandbox.h"
#include "engine/platform/Application.h"
#include "vesk/io/GameUtil.h"
#include "vesk/startup/flow/StagedCommit.h"

namespace vesktest {
namespace {

constexpr int kBundles = 20;
constexpr const char* kChildData = "VESK_UPDATE_CHILD_DATA";
constexpr const char* kChildServer = "VESK_UPDATE_CHILD_SERVER";
constexpr const char* kChildRelease = "VESK_UPDATE_CHILD_RELEASE";

// Many changed files, served slowly, so kills land during the downloads and
// during the move into place.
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

  // The update in a process of its own: this test program started again
  // to run only the child's part below, on real time.
  pid_t StartChild() {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      setenv(kChildData, Writable().c_str(), 1);
      setenv(kChildServer, ServerRoot().c_str(), 1);
      setenv(kChildRelease, (Dir().Path() / "new").c_str(), 1);
      execl("/proc/self/exe", "vesk_startup_flow_tests",
            "--gtest_filter=UpdateKillChild.RunsTheUpdate", nullptr);
      _exit(127);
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

// The kill test's child: the update of the data folder it is given, against
// the release it is given, with 8 transfers. Exits 0 when it installed the
// release, 2 when the update failed.
TEST(UpdateKillChild, RunsTheUpdate) {
  const char* data = std::getenv(kChildData);
  if (data == nullptr) {
    GTEST_SKIP() << "runs only as the kill test's child";
  }
  const std::filesystem::path release = std::getenv(kChildRelease);
  engine::Application::SetPersistentDataPath(data);
  vesk::GameUtil::ResetCache();
  engine::ConsoleCapture quiet;
  const std::string serverList = ReadText(release / "server/Android/wwwResource.txt");
  std::optional<vesk::PerFileUpdate::Outcome> outcome;
  vesk::PerFileUpdate update(
      std::getenv(kChildServer), {}, [&](vesk::PerFileUpdate::Outcome o) { outcome = o; }, 8);
  update.needDownLoadList =
      NeededFiles(ReadText(std::filesystem::path(data) / "wwwResource.txt"), serverList, data);
  update.serverAssetConfig = serverList;
  update.requestVersion = ReadText(release / "app/newVersion.txt");
  engine::Player player;
  engine::SceneObject::Create("loading")->AddComponent<UpdateHost>()->StartTask(
      update.AssetDownLoad());
  while (!outcome) {
    player.Step(0.1);
    usleep(500);
  }
  _exit(*outcome == vesk::PerFileUpdate::Outcome::Updated ? 0 : 2);
}

}  // namespace
}  // namespace vesktest
