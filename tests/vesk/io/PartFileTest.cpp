/*
 * Checks a writer that gathers bytes in a part file beside the target and moves them into place on
 * commit, or writes the target directly when started in place. Bytes go through Write and become
 * final with Commit. Without a commit, a fresh part or an in-place file is removed on destruction,
 * while a resumed part stays for the next attempt. The tests plant links, a pipe and folders where
 * the writer opens or commits, then look at a second folder to see that nothing was written
 * through them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "support/ExpectError.h"
#include "support/TempDir.h"
#include "vesk/io/PartFile.h"
#include "vesk/io/ZipTestFixtures.h"

namespace {

namespace fs = std::filesystem;

using testing::StartsWith;
using vesk::PartFile;
using vesktest::ListTree;
using vesktest::ReadText;
using vesktest::TempDir;

// Keeps two separate temporary folders: the writer works in one, and planted links lead into the
// other. A listing of either folder therefore shows exactly what was left there.
class PartFileTest : public ::testing::Test {
 protected:
  fs::path Target() const { return folder.Path() / "file.bin"; }
  fs::path Part() const { return folder.Path() / "file.bin.part"; }

  // What a planted link points to: a file and a folder outside the folder.
  fs::path OutsideFile() const { return outside.Path() / "victim.txt"; }
  fs::path OutsideFolder() const { return outside.Path() / "victims"; }

  void SetUp() override {
    outside.Write("victim.txt", "outside");
    fs::create_directories(OutsideFolder());
  }

  // Both checks are needed: writing through a link to a file would change the text, while writing
  // through a link to a folder or a dangling link could add an entry.
  void ExpectOutsideUntouched() const {
    EXPECT_EQ(ReadText(OutsideFile()), "outside");
    EXPECT_EQ(ListTree(outside.Path()), (std::vector<std::string>{"victim.txt", "victims/"}));
  }

  TempDir folder;
  TempDir outside;
};

// The suffix is appended to the whole name and does not replace the extension, so "a.zip" and
// "a.txt" in one folder get different parts.
TEST_F(PartFileTest, PathForPutsTheSuffixBesideTheTarget) {
  EXPECT_EQ(PartFile::PathFor("/d/a.zip"), fs::path("/d/a.zip.part"));
  EXPECT_EQ(PartFile::PathFor("/d/a.zip", ".unzip-part"), fs::path("/d/a.zip.unzip-part"));
}

TEST_F(PartFileTest, AFreshPartReplacesAPlantedLinkAndWritesNothingThroughIt) {
  std::vector<std::pair<std::string, fs::path>> links = {
      {"link to a file", OutsideFile()},
      {"link to a folder", OutsideFolder()},
      {"dangling link", outside.Path() / "not-there.txt"},
  };
  for (const auto& [what, pointee] : links) {
    SCOPED_TRACE(what);
    // Clears the file committed in the round before. In the first round there is none, and
    // fs::remove then just returns false.
    fs::remove(Target());
    fs::create_symlink(pointee, Part());
    {
      PartFile part(Target());
      part.Write("new bytes");
      part.Commit();
    }
    EXPECT_FALSE(fs::is_symlink(Target()));
    EXPECT_EQ(ReadText(Target()), "new bytes");
    // symlink_status looks at the entry itself. A plain exists would follow a dangling link and
    // report nothing there although the link remained.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Part())));
    EXPECT_FALSE(fs::exists(outside.Path() / "not-there.txt"));
    ExpectOutsideUntouched();
  }
}

TEST_F(PartFileTest, AFreshPartUnderAnotherSuffixReplacesALinkThere) {
  auto part = folder.Path() / "file.bin.unzip-part";
  fs::create_symlink(OutsideFile(), part);
  {
    PartFile file(Target(), PartFile::Start::Fresh, ".unzip-part");
    file.Write("unzipped");
    file.Commit();
  }
  EXPECT_EQ(ReadText(Target()), "unzipped");
  EXPECT_FALSE(fs::exists(fs::symlink_status(part)));
  ExpectOutsideUntouched();
}

TEST_F(PartFileTest, AResumedPartIsNeverOpenedThroughALinkOrAsAnythingButAFile) {
  auto part = Part().string();
  struct Planted {
    std::string what;
    std::function<void()> plant;
  };
  // The pipe is the awkward case: an ordinary blocking open for writing would wait for a reader
  // and hang the test instead of failing.
  std::vector<Planted> planted = {
      {"link to a file", [&] { fs::create_symlink(OutsideFile(), Part()); }},
      {"link to a folder", [&] { fs::create_symlink(OutsideFolder(), Part()); }},
      {"pipe without a reader", [&] { ASSERT_EQ(mkfifo(part.c_str(), 0644), 0); }},
      {"folder", [&] { fs::create_directory(Part()); }},
  };
  for (const auto& p : planted) {
    SCOPED_TRACE(p.what);
    p.plant();
    // Either message is accepted, as the open itself may be refused or may succeed and then turn
    // out to be on something other than a regular file.
    vesktest::ExpectError<std::system_error>(
        [&] { PartFile resumed(Target(), PartFile::Start::Resume); },
        testing::AnyOf(StartsWith("Cannot open " + part),
                       StartsWith("Not a regular file: " + part)));
    EXPECT_FALSE(fs::exists(Target()));
    ExpectOutsideUntouched();
    // Removes the planted entry itself and never what a link points to, which frees the name for
    // the next round.
    fs::remove(Part());
  }
}

TEST_F(PartFileTest, AResumedPartKeepsItsBytesAndStaysUntilCommitted) {
  folder.Write("file.bin.part", "first half, ");
  {
    PartFile part(Target(), PartFile::Start::Resume);
    // The size includes the bytes found on opening: "first half, " has 12 characters.
    EXPECT_EQ(part.Size(), 12);
    part.Write("more");
  }
  // Destroying a resumed writer without a commit still puts "more" on disk and keeps the part.
  EXPECT_EQ(ReadText(Part()), "first half, more");
  PartFile part(Target(), PartFile::Start::Resume);
  part.Write(std::string(100000, 'x'));
  // The size counts everything written so far, here 12 + 4 + 100000 = 100016, before the commit.
  EXPECT_EQ(part.Size(), 12 + 4 + 100000);
  part.Commit();
  EXPECT_EQ(ReadText(Target()), "first half, more" + std::string(100000, 'x'));
  EXPECT_FALSE(fs::exists(Part()));
}

// The commit must swap the directory entry, as a rename does, and not open the target for writing.
TEST_F(PartFileTest, CommitReplacesALinkAtTheTargetNotWhatItPointsTo) {
  fs::create_symlink(OutsideFile(), Target());
  PartFile part(Target());
  part.Write("replaced");
  part.Commit();
  EXPECT_FALSE(fs::is_symlink(Target()));
  EXPECT_EQ(ReadText(Target()), "replaced");
  ExpectOutsideUntouched();
}

TEST_F(PartFileTest, AFailureLeavesTheOldTargetAndNoPart) {
  folder.Write("file.bin", "old content");
  {
    // A fresh start leaves the old target alone until the commit, so giving up costs nothing.
    PartFile abandoned(Target());
    abandoned.Write("never committed");
  }
  EXPECT_EQ(ReadText(Target()), "old content");
  EXPECT_EQ(ListTree(folder.Path()), std::vector<std::string>{"file.bin"});

  // A folder in the target's place cannot be replaced by a file.
  auto blocked = folder.Path() / "blocked";
  folder.Write("blocked/kept.txt", "kept");
  PartFile part(blocked);
  part.Write("data");
  vesktest::ExpectError<std::system_error>([&] { part.Commit(); },
                                           StartsWith("Cannot write " + blocked.string()));
  EXPECT_EQ(ReadText(blocked / "kept.txt"), "kept");
  // The writer is still alive here, so it is the failed commit itself that has removed the part.
  EXPECT_EQ(ListTree(folder.Path()),
            (std::vector<std::string>{"blocked/", "blocked/kept.txt", "file.bin"}));
}

TEST_F(PartFileTest, AnInPlaceFileReplacesAPlantedLinkAtTheTargetAndUsesNoPart) {
  std::vector<std::pair<std::string, fs::path>> links = {
      {"link to a file", OutsideFile()},
      {"link to a folder", OutsideFolder()},
      {"dangling link", outside.Path() / "not-there.txt"},
  };
  for (const auto& [what, pointee] : links) {
    SCOPED_TRACE(what);
    fs::create_symlink(pointee, Target());
    {
      PartFile file(Target(), PartFile::Start::InPlace);
      file.Write("new bytes");
      // The link is gone before the commit, because an in-place start replaces it on opening.
      EXPECT_FALSE(fs::is_symlink(Target()));
      file.Commit();
    }
    EXPECT_EQ(ReadText(Target()), "new bytes");
    EXPECT_EQ(ListTree(folder.Path()), std::vector<std::string>{"file.bin"});
    EXPECT_FALSE(fs::exists(outside.Path() / "not-there.txt"));
    ExpectOutsideUntouched();
    // Creating the next link would fail if the name were still taken.
    fs::remove(Target());
  }
}

// What stood there is gone once the file is opened, and a file never
// committed is removed: nothing half written stays behind.
TEST_F(PartFileTest, AnInPlaceFileNeverCommittedIsRemoved) {
  folder.Write("file.bin", "old content");
  {
    PartFile abandoned(Target(), PartFile::Start::InPlace);
    abandoned.Write(std::string(100000, 'x'));
  }
  EXPECT_EQ(ListTree(folder.Path()), std::vector<std::string>{});

  PartFile file(Target(), PartFile::Start::InPlace);
  file.Write("complete");
  file.Commit();
  // The writer has not been destroyed yet, so Commit alone must have brought all bytes to disk.
  EXPECT_EQ(ReadText(Target()), "complete");
}

}  // namespace
