/*
 * Tests writing, reading, finding and measuring whole files. Relative paths land in the sandbox's
 * writable folder and absolute ones are used unchanged, except that GetFileSize takes its path as
 * given. Failures differ by call: a write that cannot create its folder returns false, while
 * reading or measuring a missing file throws a filesystem error.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ExpectError.h"
#include "support/IoTestSandbox.h"
#include "vesk/io/FileUtil.h"

namespace vesk {
namespace {

class FileUtilTest : public vesktest::IoTestSandbox {};

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST_F(FileUtilTest, WritesBelowTheWritableFolderAndReadsBack) {
  auto first = Bytes("longer first content");
  // The zero byte is added here because a view made from a literal would end at it.
  first.insert(first.begin(), {0x00, 0x01, 0xFF});
  // Neither parent folder was made by the test, so the write has to create them.
  ASSERT_TRUE(FileUtil::WriteBytesFile("saves/slot1/data.bin", first));
  EXPECT_TRUE(std::filesystem::exists(Writable() + "/saves/slot1/data.bin"));
  EXPECT_EQ(FileUtil::ReadBytesFile("saves/slot1/data.bin"), first);

  // Shorter than the first content on purpose: if the file were not cut to its new length, the old
  // tail would still be read back.
  const auto second = Bytes("short");
  ASSERT_TRUE(FileUtil::WriteBytesFile("saves/slot1/data.bin", second));
  EXPECT_EQ(FileUtil::ReadBytesFile("saves/slot1/data.bin"), second) << "overwritten whole";
}

TEST_F(FileUtilTest, AbsolutePathsAreUsedAsTheyStand) {
  const std::string file = Dir().Str() + "/outside/abs.bin";
  ASSERT_TRUE(FileUtil::WriteBytesFile(file, Bytes("abs")));
  EXPECT_TRUE(FileUtil::CheckFileExist(file));
  EXPECT_EQ(FileUtil::ReadBytesFile(file), Bytes("abs"));
}

TEST_F(FileUtilTest, EmptyBytesMakeAnEmptyFile) {
  ASSERT_TRUE(FileUtil::WriteBytesFile("empty.bin", {}));
  EXPECT_TRUE(FileUtil::CheckFileExist("empty.bin"));
  EXPECT_TRUE(FileUtil::ReadBytesFile("empty.bin").empty());
}

TEST_F(FileUtilTest, WriteIsFalseWhenTheFolderCannotBeCreated) {
  // A plain file stands where the write needs a folder, so creating the folder fails. The write
  // must report that and leave the file's content alone.
  Dir().Write("persistent/blocker", "keep me");
  EXPECT_FALSE(FileUtil::WriteBytesFile("blocker/inner/file.bin", Bytes("x")));
  std::ifstream in(Writable() + "/blocker");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
}

TEST_F(FileUtilTest, ReadingAMissingFileIsAnError) {
  EXPECT_THROW(FileUtil::ReadBytesFile("missing.bin"), std::filesystem::filesystem_error);
  std::filesystem::create_directories(Writable() + "/folder");
  // A folder is no readable file either and gives the same kind of error.
  EXPECT_THROW(FileUtil::ReadBytesFile("folder"), std::filesystem::filesystem_error);
  vesktest::ExpectError<std::filesystem::filesystem_error>(
      [] { FileUtil::ReadBytesFile("missing.bin"); },
      testing::AllOf(testing::HasSubstr("No such file"), testing::HasSubstr("/missing.bin")));
}

TEST_F(FileUtilTest, ReadingAFileThatCannotBeReadIsAnError) {
  // The link gives the unreadable file a name below the writable folder. Opening or reading it
  // must fail with "Cannot read", not with the message for a missing file.
  std::filesystem::create_symlink(vesktest::kUnreadableFile, Writable() + "/unreadable.bin");
  vesktest::ExpectError<std::filesystem::filesystem_error>(
      [] { FileUtil::ReadBytesFile("unreadable.bin"); },
      testing::AllOf(testing::HasSubstr("Cannot read"), testing::HasSubstr("/unreadable.bin")));
}

TEST_F(FileUtilTest, CheckFileExist) {
  Dir().Write("persistent/there.txt", "1");
  std::filesystem::create_directories(Writable() + "/dir");
  EXPECT_TRUE(FileUtil::CheckFileExist("there.txt"));
  EXPECT_FALSE(FileUtil::CheckFileExist("absent.txt"));
  // A folder exists at this path but does not count as a file.
  EXPECT_FALSE(FileUtil::CheckFileExist("dir"));
}

TEST_F(FileUtilTest, GetFileSizeTakesThePathItself) {
  const auto file = Dir().Write("sized.bin", std::string(1500, 'z'));
  EXPECT_EQ(FileUtil::GetFileSize(file.string()), 1500);
  EXPECT_THROW(FileUtil::GetFileSize(Dir().Str() + "/nothing.bin"),
               std::filesystem::filesystem_error);
}

}  // namespace
}  // namespace vesk
