/*
 * Writes files into a temporary folder and checks that FileIo returns their exact bytes, and an
 * empty optional when there is no file to read.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/FileIo.h"
#include "support/TempDir.h"

namespace {

using engine::FileIo;

TEST(FileIoTest, ReadsEveryByteOfAFileLargerThanOneChunk) {
  vesktest::TempDir dir;
  std::string content;
  for (int i = 0; i < 200000; ++i) {
    // The pattern repeats every 251 bytes, which does not divide a power of two, so a block of
    // such a size read twice or out of order would change the content.
    content += static_cast<char>(i % 251);
  }
  std::ofstream(dir.Path() / "big.bin", std::ios::binary) << content;
  auto text = FileIo::ReadText(dir.Path() / "big.bin");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, content);
  auto bytes = FileIo::ReadBytes(dir.Path() / "big.bin");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), content);
}

TEST(FileIoTest, MissingFilesAndFoldersReadAsNothing) {
  vesktest::TempDir dir;
  EXPECT_FALSE(FileIo::ReadText(dir.Path() / "missing.txt"));
  EXPECT_FALSE(FileIo::ReadBytes(dir.Path()));
}

TEST(FileIoTest, AnEmptyFileReadsAsEmpty) {
  vesktest::TempDir dir;
  // The unnamed stream creates the file and closes it at the end of the statement, before the
  // read.
  std::ofstream(dir.Path() / "empty.txt");
  auto text = FileIo::ReadText(dir.Path() / "empty.txt");
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->empty());
}

}  // namespace
