/*
 * Builds small folder trees in a temporary directory, packs them with FolderCompressor and reads
 * the archives back through ZipReader as a map from entry name to content.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "support/TempDir.h"
#include "vesk/io/FolderCompressor.h"
#include "vesk/io/ZipReader.h"
#include "vesk/io/ZipTestFixtures.h"

namespace {

using vesk::FolderCompressor;
using vesktest::TempDir;

TEST(FolderCompressorTest, ZipsEveryFileAndFolderRecursively) {
  TempDir dir;
  dir.Write("content/a.txt", "A");
  dir.Write("content/sub/b.txt", "B");
  dir.Write("content/sub/deeper/c.txt", std::string(3000, 'c'));
  std::filesystem::create_directories(dir.Path() / "content/empty/also-empty");
  FolderCompressor::Compress(dir.Path() / "out.zip", dir.Path() / "content");
  auto reader = vesk::ZipReader::OpenFile(dir.Path() / "out.zip");
  // Names are relative to the packed folder, so content/ itself has no entry. Folders, even empty
  // ones, are entries with a trailing slash and no content.
  std::map<std::string, std::string> expected = {
      {"a.txt", "A"},
      {"empty/", ""},
      {"empty/also-empty/", ""},
      {"sub/", ""},
      {"sub/b.txt", "B"},
      {"sub/deeper/", ""},
      {"sub/deeper/c.txt", std::string(3000, 'c')},
  };
  EXPECT_EQ(vesktest::ReadAllEntries(reader), expected);
  // Has an independent tool test the archive, so a mistake shared by the compressor and ZipReader
  // does not pass unnoticed.
  EXPECT_TRUE(
      vesktest::RunCommand("unzip -tq " + (dir.Path() / "out.zip").string() + " > /dev/null"));
}

TEST(FolderCompressorTest, AnArchiveInsideTheFolderDoesNotZipItself) {
  TempDir dir;
  dir.Write("a.txt", "A");
  // The output path lies inside the source folder and is already taken; the old archive must be
  // replaced and left out of the new one.
  dir.Write("out.zip", "an older archive");
  FolderCompressor::Compress(dir.Path() / "out.zip", dir.Path());
  auto reader = vesk::ZipReader::OpenFile(dir.Path() / "out.zip");
  EXPECT_EQ(vesktest::ReadAllEntries(reader), (std::map<std::string, std::string>{{"a.txt", "A"}}));
}

TEST(FolderCompressorTest, AMissingFolderFailsAndWritesNothing) {
  TempDir dir;
  EXPECT_THROW(FolderCompressor::Compress(dir.Path() / "out.zip", dir.Path() / "missing"),
               std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out.zip"));
}

}  // namespace
