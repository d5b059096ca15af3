/*
 * Unpacks archives into a target folder and checks both the report and what is on disk afterwards.
 * Each test builds an archive in a sandbox folder, runs ZipExtractor on it, then compares failure
 * messages, file contents and directory listings. Failures of single entries are collected in the
 * report while later entries are still written. An archive that cannot be opened or is too large
 * makes ExtractAll throw instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "support/ExpectError.h"
#include "support/TempDir.h"
#include "vesk/io/ZipExtractor.h"
#include "vesk/io/ZipTestFixtures.h"

namespace {

using vesk::ZipExtractor;
using vesktest::ExpectError;
using vesktest::ListTree;
using vesktest::ReadText;
using vesktest::RunCommand;
using vesktest::RunPython;
using vesktest::TempDir;

// Keeps the archive and the target side by side in one sandbox, so listing the sandbox also
// reveals a file that was written one level above the target.
class ZipExtractorTest : public ::testing::Test {
 protected:
  // Entries as name/content pairs, written by Python so any name is possible.
  std::filesystem::path MakeArchive(const std::vector<std::string>& pairs) {
    // The arguments form one shell command line. Single quotes keep backslashes and empty strings
    // intact, so a name or content must not contain a single quote itself. The archive path is
    // fixed, so a test has one archive at a time.
    std::string args = (sandbox.Path() / "in.zip").string();
    for (const auto& item : pairs) {
      args += " '" + item + "'";
    }
    // EXPECT is used because ASSERT returns without a value, which does not compile in a function
    // that returns a path.
    EXPECT_TRUE(RunPython(scripts, vesktest::kWriteNamedEntriesScript, args));
    return sandbox.Path() / "in.zip";
  }

  // The folder is not created here. Tests that need earlier content create it themselves, and
  // others rely on it being absent.
  std::filesystem::path Target() const { return sandbox.Path() / "out"; }

  // Helper scripts and source files live apart from the sandbox, so they do not appear in its
  // listings.
  TempDir scripts;
  TempDir sandbox;  // holds the archive and the target folder, nothing else
};

TEST_F(ZipExtractorTest, WritesFilesAndFoldersOfACommandLineArchive) {
  scripts.Write("src/a.txt", "A");
  scripts.Write("src/sub/deep/b.txt", std::string(10000, 'b'));
  std::filesystem::create_directories(scripts.Path() / "src/empty");
  ASSERT_TRUE(RunCommand("cd " + scripts.Str() + "/src && zip -qr " + sandbox.Str() + "/in.zip ."));
  auto report = ZipExtractor(Target()).ExtractAll(sandbox.Path() / "in.zip");
  EXPECT_TRUE(report.failures.empty());
  // Folders count as entries too: two files plus empty/, sub/ and sub/deep/ make 5.
  EXPECT_EQ(report.entries, 5u);
  EXPECT_EQ(ListTree(Target()),
            (std::vector<std::string>{"a.txt", "empty/", "sub/", "sub/deep/", "sub/deep/b.txt"}));
  EXPECT_EQ(ReadText(Target() / "sub/deep/b.txt"), std::string(10000, 'b'));
}

TEST_F(ZipExtractorTest, ReplacesExistingFilesAndKeepsOthers) {
  std::filesystem::create_directories(Target());
  // The temporary stream closes at the end of the statement, so the old content is on disk before
  // extraction starts. The folder has to exist first because ofstream does not create it.
  std::ofstream(Target() / "a.txt") << "old a";
  std::ofstream(Target() / "keep.txt") << "kept";
  auto archive = MakeArchive({"a.txt", "new a"});
  auto report = ZipExtractor(Target()).ExtractAll(archive);
  EXPECT_TRUE(report.failures.empty());
  EXPECT_EQ(ReadText(Target() / "a.txt"), "new a");
  EXPECT_EQ(ReadText(Target() / "keep.txt"), "kept");
}

TEST_F(ZipExtractorTest, HostileNamesFailAndWriteNothingOutsideTheTarget) {
  // Covers a direct climb, a climb hidden behind a subfolder, an absolute path, a drive letter and
  // the backslash forms of both climbs. From out/, sub/../../escaped.txt would land beside in.zip.
  std::vector<std::string> hostile = {
      "../escaped.txt", "sub/../../escaped.txt", "/tmp/vesk-absolute-escape.txt",
      "C:/escaped.txt", "..\\escaped.txt",       "sub\\..\\..\\escaped.txt",
  };
  std::vector<std::string> pairs;
  for (const auto& name : hostile) {
    pairs.push_back(name);
    pairs.push_back("evil");
  }
  // Placed after the refused names to show that a refusal does not end the extraction.
  pairs.push_back("good/ok.txt");
  pairs.push_back("fine");
  auto archive = MakeArchive(pairs);
  auto report = ZipExtractor(Target()).ExtractAll(archive);
  // ASSERT stops the test here, since the loop below indexes failures by the position in hostile.
  ASSERT_EQ(report.failures.size(), hostile.size());
  for (std::size_t i = 0; i < hostile.size(); ++i) {
    // Failures come in archive order, and the message repeats the name as stored, backslashes
    // included.
    EXPECT_EQ(report.failures[i], "Refused zip entry outside the target folder: " + hostile[i]);
  }
  EXPECT_EQ(ListTree(sandbox.Path()),
            (std::vector<std::string>{"in.zip", "out/", "out/good/", "out/good/ok.txt"}));
  // An absolute path would land outside the sandbox, so the listing above could not show it.
  EXPECT_FALSE(std::filesystem::exists("/tmp/vesk-absolute-escape.txt"));
}

TEST_F(ZipExtractorTest, ALinkInTheTargetDoesNotLeadEntriesOutside) {
  TempDir outside;
  std::filesystem::create_directories(Target());
  // The entry name link/escaped.txt looks as if it stays inside the target. Only the link on disk
  // leads out, so checking the name alone would not catch it.
  std::filesystem::create_directory_symlink(outside.Path(), Target() / "link");
  auto archive = MakeArchive({"link/escaped.txt", "evil"});
  auto report = ZipExtractor(Target()).ExtractAll(archive);
  EXPECT_EQ(report.failures.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_empty(outside.Path()));
}

TEST_F(ZipExtractorTest, AnEntryThatFailsLeavesTheOldFileAndNoPartialFile) {
  std::filesystem::create_directories(Target());
  std::ofstream(Target() / "zeros.bin") << "previous content";
  // The first number is the real length and the second the declared one, so zeros.bin unpacks to
  // 2,000,000 bytes while claiming 5,000. The script also adds after.txt.
  ASSERT_TRUE(RunPython(scripts, vesktest::kWriteBombScript,
                        (sandbox.Path() / "in.zip").string() + " 2000000 5000"));
  auto report = ZipExtractor(Target()).ExtractAll(sandbox.Path() / "in.zip");
  ASSERT_EQ(report.failures.size(), 1u);
  EXPECT_EQ(report.failures[0], "Zip entry zeros.bin is longer than its declared length");
  EXPECT_EQ(ReadText(Target() / "zeros.bin"), "previous content");
  EXPECT_EQ(ReadText(Target() / "after.txt"), "still here");
  // The exact listing also proves that no temporary file stays behind after the failure.
  EXPECT_EQ(ListTree(Target()), (std::vector<std::string>{"after.txt", "zeros.bin"}));
}

TEST_F(ZipExtractorTest, AHighRatioEntryWritesExactlyItsDeclaredLength) {
  constexpr std::uintmax_t kSize = 20'000'000;
  ASSERT_TRUE(RunPython(scripts, vesktest::kWriteBombScript,
                        (sandbox.Path() / "in.zip").string() + " " + std::to_string(kSize) + " " +
                            std::to_string(kSize)));
  // Confirms that the archive really has a high ratio: 20,000,000 / 500 = 40,000, so it must be
  // smaller than 40,000 bytes.
  ASSERT_LT(std::filesystem::file_size(sandbox.Path() / "in.zip"), kSize / 500);
  auto report = ZipExtractor(Target()).ExtractAll(sandbox.Path() / "in.zip");
  // Comparing with an empty vector, rather than calling empty(), prints the messages when the
  // check fails.
  EXPECT_EQ(report.failures, std::vector<std::string>{});
  ASSERT_TRUE(std::filesystem::exists(Target() / "zeros.bin"));
  EXPECT_EQ(std::filesystem::file_size(Target() / "zeros.bin"), kSize);
}

TEST_F(ZipExtractorTest, APlantedPartFileLinkIsReplacedNotWrittenThrough) {
  TempDir outside;
  outside.Write("victim.txt", "outside");
  std::filesystem::create_directories(outside.Path() / "victims");
  std::filesystem::create_directories(Target());
  // The planted names are the entry names plus .unzip-part. One link leads to a file and the other
  // to a folder, because replacing must work for both kinds.
  std::filesystem::create_symlink(outside.Path() / "victim.txt", Target() / "a.txt.unzip-part");
  std::filesystem::create_directory_symlink(outside.Path() / "victims",
                                            Target() / "b.txt.unzip-part");
  auto archive = MakeArchive({"a.txt", "entry a", "b.txt", "entry b"});
  auto report = ZipExtractor(Target()).ExtractAll(archive);
  EXPECT_EQ(report.failures, std::vector<std::string>{});
  for (const auto* name : {"a.txt", "b.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(std::filesystem::is_symlink(Target() / name));
    // The first letter of the name completes the content, so a.txt must hold "entry a".
    EXPECT_EQ(ReadText(Target() / name), std::string("entry ") + name[0]);
  }
  EXPECT_EQ(ListTree(Target()), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(ReadText(outside.Path() / "victim.txt"), "outside");
  // The victims folder must still be empty, otherwise its content would be listed here.
  EXPECT_EQ(ListTree(outside.Path()), (std::vector<std::string>{"victim.txt", "victims/"}));
}

TEST_F(ZipExtractorTest, HostileFolderEntriesCreateNothingOutsideTheTarget) {
  std::vector<std::string> hostile = {"../x/", "sub/../../y/", "/tmp/vesk-absolute-folder/"};
  std::vector<std::string> pairs;
  for (const auto& name : hostile) {
    pairs.push_back(name);
    pairs.push_back("");
  }
  pairs.push_back("inside/");
  pairs.push_back("");
  auto report = ZipExtractor(Target()).ExtractAll(MakeArchive(pairs));
  ASSERT_EQ(report.failures.size(), hostile.size());
  for (std::size_t i = 0; i < hostile.size(); ++i) {
    // Folder names are reported without their trailing slash, so ../x/ appears as ../x.
    auto folder = hostile[i].substr(0, hostile[i].size() - 1);
    EXPECT_EQ(report.failures[i], "Refused zip entry outside the target folder: " + folder);
  }
  EXPECT_EQ(ListTree(sandbox.Path()), (std::vector<std::string>{"in.zip", "out/", "out/inside/"}));
  EXPECT_FALSE(std::filesystem::exists("/tmp/vesk-absolute-folder"));
}

TEST_F(ZipExtractorTest, AnEntryShorterThanDeclaredFailsAndLeavesTheOldFile) {
  std::filesystem::create_directories(Target());
  std::ofstream(Target() / "zeros.bin") << "previous content";
  // The lengths are swapped compared with the overlong case: 5,000 real bytes against 2,000,000
  // declared.
  ASSERT_TRUE(RunPython(scripts, vesktest::kWriteBombScript,
                        (sandbox.Path() / "in.zip").string() + " 5000 2000000"));
  auto report = ZipExtractor(Target()).ExtractAll(sandbox.Path() / "in.zip");
  ASSERT_EQ(report.failures.size(), 1u);
  EXPECT_EQ(report.failures[0], "Zip entry zeros.bin is shorter than its declared length");
  EXPECT_EQ(ReadText(Target() / "zeros.bin"), "previous content");
  EXPECT_EQ(ReadText(Target() / "after.txt"), "still here");
  EXPECT_EQ(ListTree(Target()), (std::vector<std::string>{"after.txt", "zeros.bin"}));
}

TEST_F(ZipExtractorTest, AnArchiveLargerThanTheLimitIsRefusedBeforeWritingAnything) {
  // Each entry alone is below the limit; together they are not.
  auto archive = MakeArchive({"a.txt", std::string(600, 'a'), "b.txt", std::string(600, 'b')});
  // The limit applies to the sum of the declared lengths, 600 + 600 = 1200.
  ExpectError<ZipExtractor::TooLarge>(
      [&] { ZipExtractor(Target(), 1000).ExtractAll(archive); },
      "Zip archive holds 1200 bytes, more than the 1000 bytes allowed");
  // The size check comes before the target folder is created.
  EXPECT_FALSE(std::filesystem::exists(Target()));
  // The limit is inclusive, so exactly 1200 bytes pass.
  auto report = ZipExtractor(Target(), 1200).ExtractAll(archive);
  EXPECT_EQ(report.failures, std::vector<std::string>{});
  EXPECT_EQ(ListTree(Target()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(ZipExtractorTest, AnArchiveLargerThanTheFreeSpaceIsRefused) {
  // An entry declaring an exabyte: no file system here has that much free.
  ASSERT_TRUE(RunPython(scripts, vesktest::kWriteHugeDeclarationScript,
                        (sandbox.Path() / "in.zip").string()));
  auto archive = sandbox.Path() / "in.zip";
  // Makes sure the script declares 2^60 bytes, the number that the message below spells out.
  ASSERT_EQ(vesk::ZipReader::OpenFile(archive).TotalLength(), std::uint64_t{1} << 60);
  ExpectError<ZipExtractor::TooLarge>(
      [&] {
        // With the largest possible limit the limit check cannot fail, which leaves the free space
        // check to refuse the archive. It has to work although the target does not exist yet.
        ZipExtractor(Target(), std::numeric_limits<std::uint64_t>::max()).ExtractAll(archive);
      },
      testing::MatchesRegex("Zip archive holds 1152921504606846976 bytes, more than the [0-9]+ "
                            "bytes free for .*/out"));
  // With the default limit both checks would fail. The message is the one about the limit, so that
  // check runs first.
  ExpectError<ZipExtractor::TooLarge>([&] { ZipExtractor(Target()).ExtractAll(archive); },
                                      testing::EndsWith("bytes allowed"));
  EXPECT_FALSE(std::filesystem::exists(Target()));
}

TEST_F(ZipExtractorTest, AnArchiveThatCannotBeOpenedThrows) {
  sandbox.Write("in.zip", "not a zip");
  // With no readable archive there are no entries to report on, so the error arrives as an
  // exception.
  EXPECT_THROW(ZipExtractor(Target()).ExtractAll(sandbox.Path() / "in.zip"), std::runtime_error);
}

}  // namespace
