/*
 * Tests packing a folder into a zip archive and unpacking one, with console errors captured.
 * Unpacking reports trouble by returning false and logging an error, whereas packing a missing
 * folder throws. The tests then list the writable folder to see exactly what was left on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Console.h"
#include "support/IoTestSandbox.h"
#include "vesk/io/FileUtil.h"
#include "vesk/io/ZipTestFixtures.h"

namespace vesk {
namespace {

using engine::LogSeverity;
using vesktest::ListTree;

class FileUtilZipTest : public vesktest::IoTestSandbox {
 protected:
  // Hides the base class's version without arguments, which is why the body calls that one by its
  // qualified name.
  std::filesystem::path Writable(const std::string& relative) const {
    return std::filesystem::path(IoTestSandbox::Writable()) / relative;
  }

  engine::ConsoleCapture console;
};

TEST_F(FileUtilZipTest, PackedFoldersUnpackToTheSameTree) {
  Dir().Write("persistent/content/a.txt", "A");
  Dir().Write("persistent/content/sub/b.bin", std::string(70000, 'b'));
  // An empty folder holds no file that would imply it, so the archive has to carry it as an entry
  // of its own.
  std::filesystem::create_directories(Writable("content/empty"));
  FileUtil::PackFiles("packed.zip", "content");
  ASSERT_TRUE(FileUtil::UnpackFiles("packed.zip", "restored"));
  EXPECT_EQ(ListTree(Writable("restored")), ListTree(Writable("content")));
  EXPECT_EQ(vesktest::ReadText(Writable("restored/sub/b.bin")), std::string(70000, 'b'));
  EXPECT_TRUE(console.Texts(LogSeverity::Error).empty());
}

TEST_F(FileUtilZipTest, UnpackingAHostileArchiveWritesNothingOutsideAndFails) {
  // The helper script gets its own folder, so it does not show up in the listing of the writable
  // folder below.
  vesktest::TempDir scripts;
  auto archive = Writable("hostile.zip").string();
  ASSERT_TRUE(vesktest::RunPython(scripts, vesktest::kWriteNamedEntriesScript,
                                  archive + " ../escaped.txt evil ok.txt fine"));
  EXPECT_FALSE(FileUtil::UnpackFiles(archive, "target"));
  EXPECT_EQ(
      console.Texts(LogSeverity::Error),
      std::vector<std::string>{"Refused zip entry outside the target folder: ../escaped.txt"});
  // The refused entry does not stop the rest: ok.txt is still written, although the call as a
  // whole returns false.
  EXPECT_EQ(ListTree(Writable("")),
            (std::vector<std::string>{"hostile.zip", "target/", "target/ok.txt"}));
}

TEST_F(FileUtilZipTest, AnArchiveLargerThanTheDiskIsRefusedBeforeWriting) {
  vesktest::TempDir scripts;
  auto archive = Writable("huge.zip").string();
  ASSERT_TRUE(vesktest::RunPython(scripts, vesktest::kWriteHugeDeclarationScript, archive));
  EXPECT_FALSE(FileUtil::UnpackFiles(archive, "target"));
  auto errors = console.Texts(LogSeverity::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].starts_with("Zip archive holds 1152921504606846976 bytes")) << errors[0];
  // The declared size is 2 to the power of 60 bytes. The refusal comes before the target folder is
  // made, so the archive stays alone.
  EXPECT_EQ(ListTree(Writable("")), std::vector<std::string>{"huge.zip"});
}

TEST_F(FileUtilZipTest, FailuresAreReportedNotThrown) {
  EXPECT_FALSE(FileUtil::UnpackFiles("missing.zip", "target"));
  ASSERT_EQ(console.Texts(LogSeverity::Error).size(), 1u);
  EXPECT_TRUE(console.Texts(LogSeverity::Error)[0].starts_with("Cannot open zip archive"));
  EXPECT_THROW(FileUtil::PackFiles("out.zip", "no-such-folder"), std::runtime_error);
}

}  // namespace
}  // namespace vesk
