/*
 * Takes PerFileUpdate from an installed old release to a new one offered by a local server and
 * checks what the data folder holds afterwards. Files arrive in hashtmp/stage, and each one that
 * passes its MD5 check gets a line in the journal hashtmp/tmp.file; once all are there they are
 * moved into place, with hashtmp/commit present while that move is unfinished. A failed download
 * therefore leaves the old release whole, and a later start reuses files that are both staged and
 * noted. Fixture tests prepare the server, make an update, start it and step frames until outcome_
 * or another condition is set.
 */
#include <gtest/gtest.h>

#include "UpdateTestSandbox.h"
#include "engine/core/FileIo.h"
#include "vesk/startup/flow/FileHashManager.h"
#include "vesk/startup/flow/StagedCommit.h"
#include "vesk/ui/language/AbLanguageManager.h"

namespace vesktest {
namespace {

using vesk::PerFileUpdate;
using Outcome = vesk::PerFileUpdate::Outcome;

class PerFileUpdateTest : public UpdateTestSandbox {
 protected:
  // Both folders must be gone: the first would hold files that arrived, the second marks a move
  // that did not finish.
  bool NothingStaged() const {
    return !std::filesystem::exists(Data() / "hashtmp/stage") &&
           !std::filesystem::exists(Data() / "hashtmp/commit");
  }
  // Each line of the journal is a file name, a comma, the file's MD5 and a newline.
  std::string Journal() const { return ReadText(Data() / "hashtmp/tmp.file"); }
};

TEST_F(PerFileUpdateTest, AllFilesArriveAndBecomeTheInstalledSet) {
  // One transfer fetches the files in list order, eight fetch them side by side; both must end in
  // the same installed set.
  for (std::size_t transfers : {1u, 8u}) {
    SCOPED_TRACE(transfers);
    // The first pass leaves the new release installed and outcome_ set, so both are put back. With
    // an old outcome the wait below would end before the second update did.
    InstallOld();
    outcome_.reset();
    auto update = MakeUpdate(transfers);
    // This is a copy, because the update empties its own list by the time it finishes.
    const auto needed = update->needDownLoadList;
    ASSERT_EQ(needed.size(), static_cast<std::size_t>(kChangedBundles + 2));  // + extra, manifest
    Start(*update);
    ASSERT_TRUE(StepUntilFinished());
    EXPECT_EQ(*outcome_, Outcome::Updated);
    EXPECT_EQ(InstalledRelease(), "new");
    EXPECT_EQ(ReadText(Data() / "wwwResource.txt"), newList_);
    EXPECT_EQ(ReadText(Data() / "newVersion.txt"), newVersion_);
    EXPECT_EQ(Journal(), "");
    EXPECT_TRUE(NothingStaged());
    EXPECT_EQ(update->downLoadedCount(), static_cast<std::int32_t>(needed.size()));
    EXPECT_EQ(update->updateTotalCount(), static_cast<std::int32_t>(needed.size()));
    EXPECT_EQ(update->downLoadSize(), update->updateTotalSize());
    EXPECT_FALSE(update->updataError());
    EXPECT_TRUE(update->needDownLoadList.empty());
    EXPECT_TRUE(update->FirstEnterUpdate());
    EXPECT_TRUE(HasLine("write  serverversion"));
    EXPECT_TRUE(HasLine("start  entergame"));
    EXPECT_TRUE(HasLine("HotFixUpdate need update File Count:" + std::to_string(needed.size())));
    for (const auto& entry : needed) {
      EXPECT_TRUE(HasLine("HotFixUpdate load success:" + ServerRoot() + entry.AssetName));
    }
    // No line of this update comes after the journal was emptied.
    update.reset();
    EXPECT_EQ(Journal(), "");
  }
}

TEST_F(PerFileUpdateTest, ASecondStartWhileTheFirstRunsIsRefused) {
  auto update = MakeUpdate(8);
  Start(*update);
  // The second call comes before any frame, while the first run is still under way. The single
  // request for extra.zpk below shows that it fetched nothing of its own.
  Start(*update);
  ASSERT_TRUE(StepUntilFinished());
  EXPECT_EQ(*outcome_, Outcome::Updated);
  EXPECT_EQ(Server().CountRequests("GET", "/Android/extra.zpk"), 1u);
}

TEST_F(PerFileUpdateTest, FortyKilobytesShowAsATenthOfAMegabyteWhileDownloading) {
  vesk::AbLanguageManager::setLocalLanguage(10);
  std::string status, speed;
  float fill = -1;
  vesk::UpdateView view;
  view.setStatus = [&](const std::string& t) { status = t; };
  view.setSpeed = [&](const std::string& t) { speed = t; };
  view.setFill = [&](float f) { fill = f; };
  // With one transfer the first file is complete before the second begins, so some progress is
  // certain when the second stalls.
  auto update = MakeUpdate(1, view);
  // Two files of 20 KB by the list; the second one stalls half-way.
  auto& list = update->needDownLoadList;
  list.resize(2);
  // Twice 20480 bytes are 40960, about 0.039 MB, yet the total is given as 0.1. The sizes are set
  // before the start, since the total is worked out from the list.
  list[0].AssetSize = list[1].AssetSize = 20480;
  // The stall keeps the download unfinished, so the texts and the bar can be looked at part of the
  // way through.
  Server().Serve("/Android/" + list[1].AssetName,
                 ServedFile(ReadText(Dir().Path() / "new/server/Android" / list[1].AssetName))
                     .WithMode(ServeMode::StallBody));
  Start(*update);
  ASSERT_TRUE(StepUntil([&] { return !status.empty(); }));
  EXPECT_EQ(update->updateTotalSize(), 0.1f);
  // What has arrived is below a tenth of a megabyte, so it starts with 0.0; the digit after that
  // depends on timing and is left open.
  EXPECT_TRUE(status.starts_with("Downloading resource pack,please wait...0.0")) << status;
  EXPECT_TRUE(status.ends_with("/0.10MB")) << status;
  EXPECT_TRUE(speed.ends_with("KB/S") && speed != "0KB/S") << speed;
  EXPECT_GT(fill, 0.0f);
  EXPECT_LT(fill, 1.0f);
  // The held connection is let go before the fixture is torn down.
  Server().Release();
}

// A process killed while later files still arrive keeps what was checked:
// each file's line reaches the journal within a frame of its check.
TEST_F(PerFileUpdateTest, ACheckedFileIsInTheJournalWhileLaterOnesStillArrive) {
  // One transfer at a time, so a stall on the second file means that the first has already arrived
  // in full.
  auto update = MakeUpdate(1);
  const auto first = update->needDownLoadList[0];
  const std::string stalled = update->needDownLoadList[1].AssetName;
  Server().Serve("/Android/" + stalled,
                 ServedFile(ReadText(Dir().Path() / "new/server/Android" / stalled))
                     .WithMode(ServeMode::StallBody));
  Start(*update);
  ASSERT_TRUE(Server().WaitForStalls(1));
  ASSERT_TRUE(StepUntil([&] { return !Journal().empty(); }));
  // An exact match: the first file's line is there, and the half-received second file has none.
  EXPECT_EQ(Journal(), first.AssetName + "," + first.AssetMd5 + "\n");
  // The update is still running, so the line was written during the download and not at its end.
  EXPECT_FALSE(outcome_.has_value());
  Server().Release();
}

TEST(PerFileUpdateTextTest, ProgressTextsByLanguage) {
  struct Case {
    int language;
    bool isBase;
    std::string expected;
  };
  // Numbers get thousands commas and two decimals, so 1234.5 becomes 1,234.50. Language 14 has no
  // text of its own here and yields an empty one.
  const Case cases[] = {
      {6, false, "请稍候，正在下载资源包...1,234.50/2,000.00MB"},
      {6, true, "请稍候，正在下载基础资源包...1,234.50/2,000.00MB"},
      {10, false, "Downloading resource pack,please wait...1,234.50/2,000.00MB"},
      {10, true, "Downloading basic resource pack...1,234.50/2,000.00MB"},
      {39, false, "Xin chờ, đang tải gói dữ liệu...1,234.50/2,000.00MB"},
      {39, true, "Xin chờ, đang tải gói cập nhật...1,234.50/2,000.00MB"},
      {14, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PerFileUpdate::ProgressText(c.language, c.isBase, 1234.5, 2000), c.expected);
  }
}

TEST_F(PerFileUpdateTest, AMissingFileEndsASequentialUpdateAndTheRestIsNeverFetched) {
  auto update = MakeUpdate(1);
  // The test needs three entries: one that arrives, one that is missing and one that must never be
  // asked for.
  ASSERT_GE(update->needDownLoadList.size(), 3u);
  const auto first = update->needDownLoadList[0];
  const auto missing = update->needDownLoadList[1].AssetName;
  const auto third = update->needDownLoadList[2].AssetName;
  Server().Remove("/Android/" + missing);
  Start(*update);
  ASSERT_TRUE(StepUntilFinished());
  EXPECT_EQ(*outcome_, Outcome::Failed);
  EXPECT_EQ(Server().CountRequests("GET", "/Android/" + third), 0u);
  EXPECT_TRUE(update->updataError());
  EXPECT_EQ(update->errorCode(), vesk::eErrorNoFile);
  EXPECT_EQ(InstalledRelease(), "old");
  EXPECT_TRUE(HasLine("---无效链接404文件:" + ServerRoot() + missing));
  EXPECT_FALSE(HasLine("write  serverversion"));
  // The game is entered after a failed update as well, with the old release.
  EXPECT_TRUE(HasLine("start  entergame"));
  // What arrived stays staged and noted for the next start.
  EXPECT_EQ(Journal(), first.AssetName + "," + first.AssetMd5 + "\n");
  // The digest shows that the staged copy is whole, so the journal line above it is true.
  EXPECT_EQ(Md5Of(Data() / "hashtmp/stage" / first.AssetName), first.AssetMd5);
}

TEST_F(PerFileUpdateTest, AFileWithTheWrongDigestIsFetchedOnceMore) {
  struct Case {
    bool rightOnSecondTry;
    Outcome outcome;
    std::string installed;
  };
  // The rows differ only in what the second request gets: the right bytes, which install the new
  // release, or the wrong ones again, which keep the old.
  const Case cases[] = {{true, Outcome::Updated, "new"}, {false, Outcome::Failed, "old"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rightOnSecondTry);
    InstallOld();
    outcome_.reset();
    auto update = MakeUpdate(8);
    const std::string name = update->needDownLoadList[0].AssetName;
    const std::string path = "/Android/" + name;
    const std::string right = ReadText(Dir().Path() / "new/server/Android" / name);
    std::string wrong = right;
    wrong[wrong.size() / 2] ^= 0x5a;  // same length, other bytes
    // The server lives through both rows and serves the same path, so requests are counted from
    // here.
    auto before = Server().CountRequests("GET", path);
    ServedFile bad(wrong);
    if (c.rightOnSecondTry) {
      // The piece is as large as the whole body, so the swap happens once, just before the wrong
      // bytes go out. The first request still gets those, and the next one finds the right file.
      bad.BeforeEachPiece(wrong.size(), [this, path, right] { Server().Serve(path, right); });
    }
    Server().Serve(path, bad);
    Start(*update);
    ASSERT_TRUE(StepUntilFinished());
    EXPECT_EQ(*outcome_, c.outcome);
    // Two requests in both rows: the second attempt is the last, whether or not its digest fits.
    EXPECT_EQ(Server().CountRequests("GET", path) - before, 2u);
    EXPECT_EQ(InstalledRelease(), c.installed);
    EXPECT_TRUE(HasLineStartingWith("HotFixUpdate ----md5 check failure:" + ServerRoot() + name));
    if (!c.rightOnSecondTry) {
      // A file that failed its check must not stay in the staging folder.
      EXPECT_FALSE(std::filesystem::exists(Data() / "hashtmp/stage" / name));
      EXPECT_EQ(update->errorCode(), vesk::eErrorLoad);
    }
    // The right bytes go back for the next row, which reads its own expectations from the same
    // server path.
    Server().Serve(path, right);
  }
}

TEST_F(PerFileUpdateTest, NamesThatLeaveTheDataFolderFailTheUpdateAndWriteNothing) {
  // The first three names lead out of the data folder, by a parent step, by one hidden behind a
  // subfolder and by an absolute path. The other three stay inside it but would overwrite the
  // journal and the installed lists.
  const std::string names[] = {"../evil.txt",      "a/../../evil.txt", "/tmp/evil.txt",
                               "hashtmp/tmp.file", "wwwResource.txt",  "newVersion.txt"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    outcome_.reset();
    auto update = MakeUpdate(8);
    // The bad name goes in second, behind a good one. That no request at all is made therefore
    // shows that the whole list is checked before the first download.
    update->needDownLoadList.insert(
        update->needDownLoadList.begin() + 1,
        vesk::AssetConfig(name, 10, "0123456789abcdef0123456789abcdef"));
    // Taken after the update is made, so that only requests following the start count.
    auto requests = Server().Requests().size();
    Start(*update);
    ASSERT_TRUE(StepUntilFinished());
    EXPECT_EQ(*outcome_, Outcome::Failed);
    EXPECT_EQ(Server().Requests().size(), requests);
    EXPECT_TRUE(HasLine("HotFixUpdate refused a file outside the data folder:" + name));
    EXPECT_EQ(InstalledRelease(), "old");
    EXPECT_FALSE(std::filesystem::exists(Dir().Path() / "evil.txt"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/evil.txt"));
    EXPECT_TRUE(NothingStaged());
  }
}

// A stall outlasting the 30 s read limit fails the attempt; the loader
// tries three times, then the update fails. The old set stays.
TEST_F(PerFileUpdateTest, AFileThatKeepsStallingFailsTheUpdateAfterThreeAttempts) {
  // One transfer leaves the stalled file as the only one in progress, so its attempts alone decide
  // the result.
  auto update = MakeUpdate(1);
  const std::string stalled = update->needDownLoadList[1].AssetName;
  const std::string url = ServerRoot() + stalled;
  Server().Serve("/Android/" + stalled,
                 ServedFile(ReadText(Dir().Path() / "new/server/Android" / stalled))
                     .WithMode(ServeMode::StallBody));
  Start(*update);
  ASSERT_TRUE(Server().WaitForStalls(1));
  // 20 s stay below the 30 s read limit.
  StepSeconds(20);  // a slow file alone fails nothing
  EXPECT_FALSE(outcome_.has_value());
  // The clock moves on until each attempt gave up (an advance that comes
  // before the client read the half body does not count, hence the loop),
  // or until the task's own stall limit ended the update first.
  for (std::size_t attempt = 1; attempt < 3 && !outcome_; ++attempt) {
    ASSERT_TRUE(StepUntil([&] {
      clock_.Advance(31);
      return Server().Stalls() > attempt || outcome_.has_value();
    }));
  }
  ASSERT_TRUE(StepUntil([&] {
    clock_.Advance(31);
    return outcome_.has_value();
  }));
  EXPECT_EQ(*outcome_, Outcome::Failed);
  // Three failed attempts, or, when the clock ran past the task's own stall
  // limit first, a time-out that nothing followed.
  EXPECT_TRUE(HasLine("Http download:" + url + ", try count:3:") ||
              update->errorCode() == vesk::eErrorTimeout);
  EXPECT_TRUE(update->errorCode() == vesk::eErrorLoad ||
              update->errorCode() == vesk::eErrorTimeout);
  EXPECT_EQ(InstalledRelease(), "old");
  // The half-received file must not be left where a later start would look for it.
  EXPECT_FALSE(std::filesystem::exists(Data() / "hashtmp/stage" / stalled));
  Server().Release();
}

TEST_F(PerFileUpdateTest, AServerThatDisappearsFailsTheUpdateAndTheNextStartSkipsWhatArrived) {
  auto update = MakeUpdate(1);
  // Copied now, because the next start must arrive at this same list.
  const auto needed = update->needDownLoadList;
  const std::string stalled = needed[1].AssetName;
  Server().Serve("/Android/" + stalled,
                 ServedFile(ReadText(Dir().Path() / "new/server/Android" / stalled))
                     .WithMode(ServeMode::StallBody));
  Start(*update);
  ASSERT_TRUE(Server().WaitForStalls(1));
  // The server goes away in the middle of the second file, after the first one was staged and
  // noted.
  server_.reset();
  // 201 s carry the clock past the task's own stall limit, which gives a time-out rather than a
  // load error.
  clock_.Advance(201);
  ASSERT_TRUE(StepUntil([&] { return update->errorCode() == vesk::eErrorTimeout; }));
  // The error code is set before the update ends, so more time is stepped until the outcome
  // follows.
  StepSeconds(16);
  ASSERT_TRUE(outcome_.has_value());
  EXPECT_EQ(*outcome_, Outcome::Failed);
  EXPECT_EQ(InstalledRelease(), "old");
  // The old update must be gone before the next is made, since both work in the same staging
  // folder and journal.
  update.reset();

  // The next start: the first file is staged and noted, so it is not fetched.
  server_ = std::make_unique<TestHttpServer>();
  ServeNew(*server_);
  outcome_.reset();
  auto next = MakeUpdate(8);
  // The list depends on the installed release, which is still the old one. Staged files do not
  // shorten it; they are skipped later, when fetching.
  EXPECT_EQ(next->needDownLoadList, needed);
  Start(*next);
  ASSERT_TRUE(StepUntilFinished());
  EXPECT_EQ(*outcome_, Outcome::Updated);
  EXPECT_EQ(InstalledRelease(), "new");
  // The new server counts from zero, so these numbers belong to the second start alone: nothing
  // for the staged file, one request for the interrupted one.
  EXPECT_EQ(Server().CountRequests("GET", "/Android/" + needed[0].AssetName), 0u);
  EXPECT_EQ(Server().CountRequests("GET", "/Android/" + stalled), 1u);
}

TEST_F(PerFileUpdateTest, AStagedFileWhoseBytesChangedIsFetchedAgain) {
  auto update = MakeUpdate(8);
  const auto first = update->needDownLoadList[0];
  WriteFile("hashtmp/stage/" + first.AssetName, "tampered");
  // The journal gives the right digest for wrong bytes, so only a fresh check of the staged file
  // itself can find the difference.
  vesk::FileHashManager::WriteLine(first.AssetName, first.AssetMd5);
  Start(*update);
  ASSERT_TRUE(StepUntilFinished());
  EXPECT_EQ(*outcome_, Outcome::Updated);
  EXPECT_EQ(InstalledRelease(), "new");
  EXPECT_EQ(Server().CountRequests("GET", "/Android/" + first.AssetName), 1u);
}

// A process killed while a file was written leaves it torn in the staging
// folder, without its journal line; even one whose bytes happen to be right
// counts only through the journal.
TEST_F(PerFileUpdateTest, AStagedFileWithoutItsJournalLineIsFetchedAgain) {
  auto update = MakeUpdate(8);
  const auto torn = update->needDownLoadList[0];
  const auto whole = update->needDownLoadList[1];
  const std::string wholeBytes = ReadText(Dir().Path() / "new/server/Android" / whole.AssetName);
  // Three bytes taken from another file make a torn copy, while the next line stages a complete
  // and correct one. Neither gets a journal line, so both must be fetched.
  WriteFile("hashtmp/stage/" + torn.AssetName, wholeBytes.substr(0, 3));
  WriteFile("hashtmp/stage/" + whole.AssetName, wholeBytes);
  Start(*update);
  ASSERT_TRUE(StepUntilFinished());
  EXPECT_EQ(*outcome_, Outcome::Updated);
  EXPECT_EQ(InstalledRelease(), "new");
  EXPECT_EQ(Md5Of(Data() / torn.AssetName), torn.AssetMd5);
  EXPECT_EQ(Server().CountRequests("GET", "/Android/" + torn.AssetName), 1u);
  // Fetched although its staged bytes were right, because no journal line vouched for them.
  EXPECT_EQ(Server().CountRequests("GET", "/Android/" + whole.AssetName), 1u);
}

TEST_F(PerFileUpdateTest, AMoveThatCouldNotFinishIsFinishedAtTheNextStart) {
  auto update = MakeUpdate(8);
  // Every file downloads properly in this test; the failure comes only while the finished set is
  // moved into place.
  const std::string blocked = update->needDownLoadList.back().AssetName;
  // A folder with contents where a file must go: the move stops there.
  std::filesystem::remove(Data() / blocked);
  // A file cannot replace a folder that is not empty, so installing this entry fails.
  WriteFile(blocked + "/in-the-way", "x");
  Start(*update);
  ASSERT_TRUE(StepUntilFinished());
  EXPECT_EQ(*outcome_, Outcome::Failed);
  // The folder stays behind as the sign of an unfinished move, which the next start looks for.
  EXPECT_TRUE(std::filesystem::exists(Data() / "hashtmp/commit"));
  EXPECT_TRUE(HasLineStartingWith("HotFixUpdate cannot install " + blocked));

  // With the obstacle gone the move can be completed from what is already on disk, without another
  // update or download.
  std::filesystem::remove_all(Data() / blocked);
  EXPECT_TRUE(vesk::StagedCommit::ResumeIfInterrupted());
  EXPECT_EQ(InstalledRelease(), "new");
  EXPECT_FALSE(std::filesystem::exists(Data() / "hashtmp/commit"));
  // The finished move leaves nothing to resume, so a second call returns false.
  EXPECT_FALSE(vesk::StagedCommit::ResumeIfInterrupted());
}

}  // namespace
}  // namespace vesktest
