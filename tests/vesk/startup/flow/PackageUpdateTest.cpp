/*
 * Drives PackageUpdate as a frame task against two local servers, which play the primary and the
 * backup asset domain, and checks the unpacked files, the stored versions and what the player
 * would see. The fixture's view callbacks record status texts, dialogs, report points and trace
 * requests, and tests read the outcome from these records. A test starts a task with Run, then
 * steps frames of 0.1 s until a callback or counter shows the end. The last two tests download
 * nothing: one leaves the unpacking to a host, the other unpacks the archive shipped with the app.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Console.h"
#include "engine/platform/Application.h"
#include "engine/platform/BuildSettings.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/StoredSettings.h"
#include "support/ContentFolder.h"
#include "support/IoTestSandbox.h"
#include "support/ManualClockScope.h"
#include "support/TestHttpServer.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/ZipTestFixtures.h"
#include "vesk/io/ZipWriter.h"
#include "vesk/startup/GameConfig.h"
#include "vesk/startup/flow/GameBootstrap.h"
#include "vesk/startup/flow/PackageUpdate.h"
#include "vesk/ui/language/AbLanguageManager.h"

namespace vesktest {
namespace {

using vesk::PackageUpdate;

class PackageHost : public engine::Behaviour {};

class PackageUpdateTest : public IoTestSandbox {
 protected:
  // Language 10 selects the English texts compared below. The remote versions name the packages:
  // sub version 7 gives data_7.zip and resource version 12 gives res_12.zip.
  PackageUpdateTest() {
    vesk::AbLanguageManager::setLocalLanguage(10);
    vesk::GameConfig::remoteConfig().subVersion = "7";
    vesk::GameConfig::remoteConfig().resVersion = "12";
    vesk::GameConfig::localConfig().setAssetDomain(primary.Url(""));
    vesk::GameConfig::localConfig().setTracertDomain("trace.example");
    view.setStatus = [this](const std::string& text) { status = text; };
    view.showLoadError = [this](const std::string& text) { dialogs.push_back(text); };
    view.report = [this](int point, const std::string&, std::int64_t, std::int64_t) {
      points.push_back(point);
    };
    view.traceReport = [this](const std::string& domain, const std::string& url) {
      traces.push_back(domain + " " + url);
    };
    // Built last, when the settings are made and the view holds its callbacks. The second argument
    // counts how often the update lets the player into the game.
    update = std::make_unique<PackageUpdate>(view, [this] { ++entered; });
  }

  // A package zip made with the project's writer.
  std::string Package(const std::vector<std::pair<std::string, std::string>>& entries) const {
    // Each call overwrites the same file, so the bytes are returned as text rather than a path.
    auto file = Dir().Path() / "package.zip";
    vesk::ZipWriter writer(file);
    for (const auto& [name, text] : entries) {
      writer.AddBytes(name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    // A zip keeps its directory at the end, so the archive can be read back only after Finish.
    writer.Finish();
    return ReadText(file);
  }

  // The task runs at once up to its first wait: the host unpack test sees its request before any
  // frame is stepped.
  void Run(engine::FrameTask task) {
    auto* host = engine::SceneObject::Create("loading")->AddComponent<PackageHost>();
    host->StartTask(std::move(task));
  }

  // Frames of 0.1 s until the condition holds, waiting for the download
  // thread between frames; false after a generous limit.
  bool StepUntil(const std::function<bool()>& condition) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      player.Step(0.1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // The update is declared last and so destroyed first, while the view, the servers and the lists
  // its callbacks write to still exist.
  engine::ConsoleCapture console;
  ManualClockScope clock;
  engine::Player player;
  TestHttpServer primary;
  TestHttpServer backup;
  vesk::UpdateView view;
  std::string status;
  std::vector<std::string> dialogs;
  std::vector<int> points;
  std::vector<std::string> traces;
  int entered = 0;
  std::unique_ptr<PackageUpdate> update;
};

TEST_F(PackageUpdateTest, ADataPackageIsDownloadedUnpackedAndItsVersionStored) {
  primary.Serve("/Android1001/data_7.zip", Package({{"a.txt", "first"}, {"sub/b.txt", "second"}}));
  Run(update->LoadUpdatePatch(0));
  ASSERT_TRUE(StepUntil([&] { return entered > 0; }));
  const std::string target = PackageUpdate::UnpackTarget();
  // The target lies one folder below /1001, which is why the bad entry test further down looks for
  // an escaped file there.
  EXPECT_EQ(target, Writable() + "/1001/Android/");
  EXPECT_EQ(ReadText(target + "a.txt"), "first");
  EXPECT_EQ(ReadText(target + "sub/b.txt"), "second");
  EXPECT_EQ(engine::StoredSettings::GetString(vesk::GameConfig::LocalSubVersionKey()), "7");
  // The downloaded archive is removed once it has been unpacked.
  EXPECT_FALSE(std::filesystem::exists(Writable() + "/data.zip"));
  // A single 130 stands for a single attempt; the failure test below counts one for each.
  EXPECT_EQ(points, (std::vector<int>{130, 0, 0, 140, 150, 160}));
  EXPECT_EQ(status, "Extraction complete");
  EXPECT_FALSE(update->unzipFail);
  EXPECT_TRUE(dialogs.empty());
  EXPECT_TRUE(traces.empty());
}

TEST_F(PackageUpdateTest, FailedDownloadsTryThreeTimesADomainThenShowTheDialog) {
  vesk::GameConfig::remoteConfig().baseVersion = "3";
  const std::string data = "Failed to get settings, Please retry later or re-login again!";
  const std::string resource = "Downloading resource pack failed. Please retry later or re-login!";
  struct Case {
    bool base;
    bool withBackup;
    std::string path;
    std::size_t primaryAttempts;
    std::size_t backupAttempts;
    int finalPoint;
    std::string dialog;
  };
  // Neither server offers these paths, so each attempt fails at its HEAD request. In the second
  // row three attempts on the primary and three on the backup make six reports of 130, and the
  // last point is 132 instead of 131.
  const Case cases[] = {
      {false, false, "/Android1001/data_7.zip", 3, 0, 131, data},
      {false, true, "/Android1001/data_7.zip", 3, 3, 132, data},
      {true, false, "/Android/base_3.zip", 3, 0, 138, resource},
      {true, true, "/Android/base_3.zip", 3, 3, 139, resource},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.withBackup ? " with a backup domain" : ""));
    vesk::GameConfig::localConfig().setAssetDomainBk(c.withBackup ? backup.Url("") : "");
    // The servers live through all rows and the rows share paths in pairs, so only the difference
    // counts: before the second row the primary already has 3 requests, after it 6.
    auto before = primary.CountRequests("HEAD", c.path);
    auto beforeBackup = backup.CountRequests("HEAD", c.path);
    dialogs.clear();
    points.clear();
    traces.clear();
    // One updater serves all rows, so its attempt counter goes back to zero for each row to begin
    // with a first attempt.
    update->m_loadTry = 0;
    update->isBase = c.base;
    // The base package takes the same path as the resource package; isBase chooses which file is
    // asked for.
    Run(c.base ? update->LoadUpdateResPatch(0) : update->LoadUpdatePatch(0));
    ASSERT_TRUE(StepUntil([&] { return !dialogs.empty(); }));
    EXPECT_EQ(primary.CountRequests("HEAD", c.path) - before, c.primaryAttempts);
    EXPECT_EQ(backup.CountRequests("HEAD", c.path) - beforeBackup, c.backupAttempts);
    EXPECT_EQ(dialogs, std::vector<std::string>{c.dialog});
    EXPECT_EQ(points.back(), c.finalPoint);
    EXPECT_EQ(std::count(points.begin(), points.end(), 130),
              static_cast<long>(c.primaryAttempts + c.backupAttempts));
    // The trace follows the third failed attempt, on the primary domain.
    EXPECT_EQ(traces, std::vector<std::string>{"trace.example " + primary.Url(c.path)});
    EXPECT_EQ(entered, 0);
  }
}

TEST_F(PackageUpdateTest, AResourcePackageWithABadEntryFailsItsUnpackAndKeepsTheVersion) {
  TempDir scripts;
  auto archive = (Dir().Path() / "hostile.zip").string();
  // After the archive path, names and texts alternate, so the script writes ../escaped.txt with
  // "evil" and ok.txt with "fine".
  ASSERT_TRUE(
      RunPython(scripts, kWriteNamedEntriesScript, archive + " ../escaped.txt evil ok.txt fine"));
  primary.Serve("/Android1001/res_12.zip", ReadText(archive));
  Run(update->LoadUpdateResPatch(0));
  ASSERT_TRUE(StepUntil([&] { return !dialogs.empty(); }));
  EXPECT_TRUE(update->unzipFail);
  // From the target /1001/Android/ the entry's ".." leads to /1001/escaped.txt; the next line
  // looks beside the archive as well.
  EXPECT_FALSE(std::filesystem::exists(Writable() + "/1001/escaped.txt"));
  EXPECT_FALSE(std::filesystem::exists(Dir().Path() / "escaped.txt"));
  // The good entry is still written, although the package as a whole counts as failed.
  EXPECT_EQ(ReadText(PackageUpdate::UnpackTarget() + "ok.txt"), "fine");
  // No version may be stored after a failed unpack, or the broken package would pass for an
  // installed one.
  EXPECT_FALSE(engine::StoredSettings::HasKey(vesk::GameConfig::LocalResVersionKey()));
  // Three reports of 165 before the single dialog show that a failed unpack is tried again, as a
  // failed download is.
  EXPECT_EQ(std::count(points.begin(), points.end(), 165), 3);
  EXPECT_EQ(dialogs, std::vector<std::string>{
                         "Downloading resource pack failed. Please retry later or re-login!"});
  EXPECT_EQ(entered, 0);
}

TEST_F(PackageUpdateTest, TheHostUnpackWaitsForItsMessage) {
  std::vector<std::string> asked;
  PackageUpdate hosted(view, {}, {}, [&](const std::string& file, const std::string& dir) {
    asked.push_back(file + " -> " + dir);
  });
  // The flag is static and outlives this updater, so it is cleared before the test and again at
  // its end to keep other tests unaffected.
  PackageUpdate::setUnZipOver(false);
  Run(hosted.UnpackIosFiles("a.zip", "out/", false));
  EXPECT_EQ(asked, std::vector<std::string>{"a.zip -> out/"});
  // 21 frames of 0.1 s make 2.1 s, so the seconds shown at the end of the status have reached 2.
  for (int i = 0; i < 21; ++i) player.Step(0.1);
  EXPECT_EQ(status, "请稍候，正在解压资源(不消耗流量)...2");
  PackageUpdate::onUnzipSuccess();
  // The waiting task notices the message in a later frame, so another 1.1 s passes before the
  // result is checked.
  for (int i = 0; i < 11; ++i) player.Step(0.1);
  EXPECT_EQ(status, "Extraction complete");
  EXPECT_EQ(engine::StoredSettings::GetInt(vesk::GameBootstrap::UncompressedKey()), 1);
  PackageUpdate::setUnZipOver(false);
}

// The packaged start-up archive, made by the packer and enciphered with the
// build's key, is unpacked on the first start, then the version check runs.
TEST_F(PackageUpdateTest, TheFirstStartUnpacksThePackagedArchiveThenChecksTheVersion) {
  ContentFolder content(Dir());
  content.WriteSample();
  content.Pack(Dir().Path() / "out", true);
  // The updater must find the same key the packer used, or it could not decipher the archive.
  engine::BuildSettings::Set(vesk::GameUtil::kAssetBundleKeySetting,
                             ContentFolder::kAssetBundleKey);
  engine::Application::SetStreamingAssetsPath((Dir().Path() / "out/app").string());
  std::vector<std::string> shown;
  // The callback is replaced before the updater is built from the view, so this one keeps every
  // text in order instead of just the last.
  view.setStatus = [&](const std::string& text) { shown.push_back(text); };
  bool stopped = false;
  view.stopOpeningAnimation = [&] { stopped = true; };
  int checks = 0;
  PackageUpdate first(view, {}, [&] { ++checks; });
  // A start value other than zero makes the reset checked below visible.
  first.m_loadTry = 2;
  Run(first.UnpackAllRes());
  ASSERT_TRUE(StepUntil([&] { return checks > 0; }));
  EXPECT_FALSE(first.unzipFail);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(first.m_loadTry, 0);
  EXPECT_EQ(engine::StoredSettings::GetInt(vesk::GameBootstrap::UncompressedKey()), 1);
  const std::string target = PackageUpdate::UnpackTarget();
  // The copies must match the packed files byte for byte.
  EXPECT_EQ(ReadText(target + "bootstrap/bootstrap.zpk"),
            ReadText(Dir().Path() / "out/app/bootstrap/bootstrap.zpk"));
  EXPECT_EQ(ReadText(target + "lua.zpk"), ReadText(Dir().Path() / "out/app/lua.zpk"));
  ASSERT_FALSE(shown.empty());
  // Only the first and last texts are fixed here; what is shown between them is left open.
  EXPECT_EQ(shown.front(), "[Initializing engine]");
  EXPECT_EQ(shown.back(), "Extraction complete");
}

}  // namespace
}  // namespace vesktest
