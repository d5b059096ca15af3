/*
 * The tests check how staged files are moved into the installed set as one commit that can be
 * taken up again after an interruption. Files are laid out in hashtmp/stage below the writable
 * folder, Commit gets their names and the two list texts, and hashtmp/commit holds the names for a
 * later resume. Results are read back from disk, with inode numbers telling a folder that was
 * moved from one that was filled file by file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/FileIo.h"
#include "support/IoTestSandbox.h"
#include "vesk/startup/flow/StagedCommit.h"

namespace vesktest {
namespace {

namespace fs = std::filesystem;
using vesk::StagedCommit;

class StagedCommitTest : public IoTestSandbox {
 protected:
  fs::path Data() const { return Writable(); }
  void Write(const std::string& relative, const std::string& text) const {
    fs::create_directories((Data() / relative).parent_path());
    std::ofstream(Data() / relative, std::ios::binary) << text;
  }
  // The marker keeps a missing file apart from an empty one.
  std::string Read(const std::string& relative) const {
    return engine::FileIo::ReadText(Data() / relative).value_or("(none)");
  }
  // lstat looks at the path itself and does not follow a link; 0 means that nothing could be read
  // there.
  static ino_t Inode(const fs::path& path) {
    struct stat facts {};
    return lstat(path.c_str(), &facts) == 0 ? facts.st_ino : 0;
  }
};

// A folder the installed set lacks moves in one step (the same folder, by
// its inode) when it holds named files only; otherwise file by file, and
// nothing unnamed is installed.
TEST_F(StagedCommitTest, ANewFolderOfNamedFilesMovesWholeAndAnythingElseFileByFile) {
  struct Case {
    std::string what;
    std::vector<std::string> installedBefore;
    std::vector<std::string> names;
    std::string stray;  // staged but not named; a link when it ends in ".link"
    std::string folder;
    bool movedWhole;
  };
  // In "old/sub" only the parent is installed, so "sub" can still move whole. Where "new" itself
  // is installed, its kept.bin has to survive, so the staged files join it one by one.
  const std::vector<Case> cases = {
      {"new folder", {}, {"new/a.bin", "new/sub/b.bin"}, "", "new", true},
      {"new folder inside an old one", {"old/kept.bin"}, {"old/sub/a.bin"}, "", "old/sub", true},
      {"unnamed file beside", {}, {"new/a.bin"}, "new/stray.bin", "new", false},
      {"link beside", {}, {"new/a.bin"}, "new/x.link", "new", false},
      {"folder installed already", {"new/kept.bin"}, {"new/a.bin"}, "", "new", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Data());
    fs::create_directories(Data());
    for (const auto& name : c.installedBefore) {
      Write(name, "old " + name);
    }
    for (const auto& name : c.names) {
      Write("hashtmp/stage/" + name, "new " + name);
    }
    if (c.stray.ends_with(".link")) {
      // The link points at a staged file that exists, so it is being a link, not having a broken
      // target, that rules out the whole move.
      fs::create_symlink(Data() / "hashtmp/stage/new/a.bin", Data() / "hashtmp/stage" / c.stray);
    } else if (!c.stray.empty()) {
      Write("hashtmp/stage/" + c.stray, "stray");
    }
    // Must be read before Commit, which removes the staging folder. A rename keeps the inode
    // number, so finding it again at the target proves a single move.
    const ino_t stagedFolder = Inode(Data() / "hashtmp/stage" / c.folder);
    StagedCommit::Commit(c.names, "list", "version");
    for (const auto& name : c.names) {
      EXPECT_EQ(Read(name), "new " + name);
    }
    for (const auto& name : c.installedBefore) {
      EXPECT_EQ(Read(name), "old " + name);
    }
    EXPECT_EQ(Read("wwwResource.txt"), "list");
    EXPECT_EQ(Read("newVersion.txt"), "version");
    EXPECT_EQ(Inode(Data() / c.folder) == stagedFolder, c.movedWhole);
    if (!c.stray.empty()) {
      // symlink_status looks at the link itself; following a link whose target has gone would
      // report it as absent even if it had been installed.
      EXPECT_FALSE(fs::exists(fs::symlink_status(Data() / c.stray)));
    }
    EXPECT_FALSE(fs::exists(Data() / "hashtmp/stage"));
    EXPECT_FALSE(fs::exists(Data() / "hashtmp/commit"));
  }
}

// Killed after the folders moved and before the lists did: the next start
// moves the rest and leaves what moved.
TEST_F(StagedCommitTest, AResumeAfterAFolderMovedFinishesWithTheRest) {
  // Written straight to its installed place and not staged, although the commit file names it: a
  // name without a staged file counts as moved already.
  Write("new/a.bin", "new a");
  Write("hashtmp/stage/wwwResource.txt", "list");
  Write("hashtmp/stage/newVersion.txt", "version");
  Write("hashtmp/commit", "new/a.bin\nwwwResource.txt\nnewVersion.txt\n");
  EXPECT_TRUE(StagedCommit::ResumeIfInterrupted());
  EXPECT_EQ(Read("new/a.bin"), "new a");
  EXPECT_EQ(Read("wwwResource.txt"), "list");
  EXPECT_EQ(Read("newVersion.txt"), "version");
  // The first resume finished the work, so a second one finds nothing to do.
  EXPECT_FALSE(StagedCommit::ResumeIfInterrupted());
}

// "new/.." is the data folder and the next ".." leaves it, so the name is refused although it
// begins with a folder that is itself staged.
TEST_F(StagedCommitTest, ANameLeavingTheDataFolderIsRefusedEvenBelowAMovedFolder) {
  Write("hashtmp/stage/new/a.bin", "new a");
  EXPECT_THROW(StagedCommit::Commit({"new/a.bin", "new/../../evil.bin"}, "list", "version"),
               std::runtime_error);
  // The commit file exists by the time the name is refused and is left in place, while the lists
  // are not installed.
  EXPECT_TRUE(fs::exists(Data() / "hashtmp/commit"));
  EXPECT_FALSE(fs::exists(Data() / "wwwResource.txt"));
  EXPECT_FALSE(fs::exists(Data().parent_path() / "evil.bin"));
}

}  // namespace
}  // namespace vesktest
