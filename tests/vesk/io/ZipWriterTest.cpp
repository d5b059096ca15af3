/*
 * Drives ZipWriter in a temporary folder and checks its archives from two sides: with unzip and
 * Python's zipfile, and by reading them back through ZipReader. The remaining tests pin down when
 * the destination file changes, which calls throw and which entries a password covers. A writer
 * takes its entries first and Finish last, once; without a successful Finish, whatever stood at
 * the destination stays. The first two tests need unzip or python3 on the path of the shell.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "support/TempDir.h"
#include "vesk/io/ZipReader.h"
#include "vesk/io/ZipTestFixtures.h"
#include "vesk/io/ZipWriter.h"

namespace {

using vesk::ZipReader;
using vesk::ZipWriter;
using vesktest::RunCommand;
using vesktest::RunPython;
using vesktest::TempDir;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class ZipWriterTest : public ::testing::Test {
 protected:
  std::filesystem::path Archive() const { return dir.Path() / "out.zip"; }

  // The Python check depends on the names and order used here. Repeated calls write to the same
  // path, so each Finish also has to replace the archive of the level before.
  void WriteSample(int level) {
    dir.Write("input.txt", std::string(20000, 'q'));
    ZipWriter writer(Archive());
    writer.SetLevel(level);
    writer.AddDirectory("folder");
    // 1700000000 falls in mid-November 2023, far enough from New Year that the year check holds in
    // any time zone.
    writer.AddBytes("folder/bytes.txt", Bytes("from memory"), 1700000000);
    writer.AddFile("folder/file.txt", dir.Path() / "input.txt");
    writer.Finish();
  }

  TempDir dir;
};

TEST_F(ZipWriterTest, OtherToolsReadWhatItWrites) {
  for (int level : {0, 6, 9}) {
    SCOPED_TRACE(level);
    WriteSample(level);
    EXPECT_TRUE(RunCommand("unzip -tq " + Archive().string() + " > /dev/null"));
    ASSERT_TRUE(RunPython(dir, R"PY(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    names = z.namelist()
    assert names == ["folder/", "folder/bytes.txt", "folder/file.txt"], names
    assert z.read("folder/bytes.txt") == b"from memory"
    assert z.read("folder/file.txt") == b"q" * 20000
    info = z.getinfo("folder/file.txt")
    assert info.compress_type == (zipfile.ZIP_STORED if sys.argv[2] == "0" else zipfile.ZIP_DEFLATED)
    assert z.getinfo("folder/bytes.txt").date_time[0] == 2023
)PY",
                          Archive().string() + " " + std::to_string(level)));
  }
}

TEST_F(ZipWriterTest, AnEmptyArchiveIsStillAValidArchive) {
  ZipWriter writer(Archive());
  writer.Finish();
  EXPECT_EQ(ZipReader::OpenFile(Archive()).EntryCount(), 0u);
  EXPECT_TRUE(
      RunPython(dir, "import sys, zipfile\nassert zipfile.ZipFile(sys.argv[1]).namelist() == []\n",
                Archive().string()));
}

TEST_F(ZipWriterTest, AnUnfinishedOrFailedArchiveLeavesTheOldOneAlone) {
  dir.Write("out.zip", "old archive");
  {
    ZipWriter writer(Archive());
    writer.AddBytes("a.txt", Bytes("never written"));
  }
  EXPECT_EQ(vesktest::ReadText(Archive()), "old archive");
  dir.Write("gone.txt", "soon removed");
  {
    ZipWriter writer(Archive());
    writer.AddFile("gone.txt", dir.Path() / "gone.txt");
    // AddFile accepted the path while the file existed, but Finish still needs it, so removing it
    // in between makes Finish the call that fails.
    std::filesystem::remove(dir.Path() / "gone.txt");
    EXPECT_THROW(writer.Finish(), std::runtime_error);
  }
  EXPECT_EQ(vesktest::ReadText(Archive()), "old archive");
}

TEST_F(ZipWriterTest, MisuseIsRefused) {
  ZipWriter writer(Archive());
  EXPECT_THROW(writer.SetLevel(10), std::invalid_argument);
  EXPECT_THROW(writer.AddFile("x", dir.Path() / "missing.txt"), std::runtime_error);
  // The refused calls above leave the writer usable: this Finish succeeds, and only the second one
  // throws.
  writer.Finish();
  EXPECT_THROW(writer.Finish(), std::runtime_error);
  EXPECT_THROW(ZipWriter(dir.Path() / "no/such/folder/out.zip").Finish(), std::runtime_error);
}

TEST_F(ZipWriterTest, APasswordEncryptsTheEntriesAddedAfterIt) {
  ZipWriter writer(Archive());
  writer.AddBytes("plain.txt", Bytes("open"));
  writer.SetPassword("pw");
  writer.AddBytes("secret.txt", Bytes("hidden"));
  writer.Finish();
  auto reader = ZipReader::OpenFile(Archive());
  ASSERT_TRUE(reader.NextEntry());
  EXPECT_EQ(vesktest::ReadEntry(reader), "open");
  // Without the password the reader still steps onto the encrypted entry; the error comes when its
  // content is read.
  ASSERT_TRUE(reader.NextEntry());
  EXPECT_THROW(vesktest::ReadEntry(reader), std::runtime_error);
  auto withPassword = ZipReader::OpenFile(Archive(), "pw");
  EXPECT_EQ(vesktest::ReadAllEntries(withPassword),
            (std::map<std::string, std::string>{{"plain.txt", "open"}, {"secret.txt", "hidden"}}));
  EXPECT_EQ(vesktest::ReadText(Archive()).find("hidden"), std::string::npos);
}

}  // namespace
