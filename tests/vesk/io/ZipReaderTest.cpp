/*
 * Reads archives entry by entry with ZipReader and checks names, lengths, contents and errors.
 * Test archives come from the zip command, Python and ZipWriter, so the reader is not checked
 * against its own counterpart alone. A reader is opened, moved with NextEntry and then read.
 * Structural damage shows up when opening, while wrong passwords, false lengths and changed data
 * show up only when reading.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/ExpectError.h"
#include "support/TempDir.h"
#include "vesk/io/ZipReader.h"
#include "vesk/io/ZipTestFixtures.h"
#include "vesk/io/ZipWriter.h"

namespace {

using vesk::ZipReader;
using vesktest::ReadAllEntries;
using vesktest::RunCommand;
using vesktest::RunPython;
using vesktest::TempDir;

// Sources and archives share one temporary folder. Only src/ is packed, so an archive never
// contains itself.
class ZipReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("src/top.txt", "top level");
    dir.Write("src/sub/deep.txt", std::string(5000, 'd'));
    std::filesystem::create_directories(dir.Path() / "src/empty");
  }

  std::string Archive(const std::string& name) const { return (dir.Path() / name).string(); }

  TempDir dir;
};

TEST_F(ZipReaderTest, ReadsArchivesOfOtherToolsAndOurOwn) {
  std::map<std::string, std::string> expected = {{"empty/", ""},
                                                 {"sub/", ""},
                                                 {"sub/deep.txt", std::string(5000, 'd')},
                                                 {"top.txt", "top level"}};
  ASSERT_TRUE(RunCommand("cd " + dir.Str() + "/src && zip -qr " + Archive("cli.zip") + " ."));
  // One file is deflated and the other stored, so both methods are read within the same archive.
  ASSERT_TRUE(RunPython(dir, R"PY(
import sys, os, zipfile
root = sys.argv[2]
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("empty/", "")
    z.writestr("sub/", "")
    z.write(os.path.join(root, "sub/deep.txt"), "sub/deep.txt", zipfile.ZIP_DEFLATED)
    z.write(os.path.join(root, "top.txt"), "top.txt", zipfile.ZIP_STORED)
)PY",
                        Archive("python.zip") + " " + dir.Str() + "/src"));
  {
    // The block destroys the writer before the archive is read. One folder is added without a
    // slash and one with it, and both must read back with a slash.
    vesk::ZipWriter writer(Archive("own.zip"));
    writer.AddDirectory("empty");
    writer.AddDirectory("sub/");
    writer.AddFile("sub/deep.txt", dir.Path() / "src/sub/deep.txt");
    writer.AddBytes("top.txt", {'t', 'o', 'p', ' ', 'l', 'e', 'v', 'e', 'l'});
    writer.Finish();
  }
  for (const auto* name : {"cli.zip", "python.zip", "own.zip"}) {
    SCOPED_TRACE(name);
    auto fromFile = ZipReader::OpenFile(Archive(name));
    // Two folders and two files make 4, so folders count as entries.
    EXPECT_EQ(fromFile.EntryCount(), 4u);
    EXPECT_EQ(ReadAllEntries(fromFile), expected);
    // Reading the same bytes from memory must give the same result as reading the file.
    auto fromMemory = ZipReader::OpenMemory(vesktest::ReadBytes(Archive(name)));
    EXPECT_EQ(ReadAllEntries(fromMemory), expected);
  }
}

TEST_F(ZipReaderTest, KeepsArchiveOrderAndReportsLengths) {
  // The names are given in reverse alphabetical order, so a reader that sorted them would fail.
  ASSERT_TRUE(RunPython(dir, vesktest::kWriteNamedEntriesScript,
                        Archive("named.zip") + " b.txt bbb a.txt aaaaaa"));
  auto reader = ZipReader::OpenFile(Archive("named.zip"));
  ASSERT_TRUE(reader.NextEntry());
  EXPECT_EQ(reader.EntryName(), "b.txt");
  EXPECT_EQ(reader.EntryLength(), 3u);
  // Moves on although the data of b.txt was never read, so skipping an entry's content is allowed.
  ASSERT_TRUE(reader.NextEntry());
  EXPECT_EQ(reader.EntryName(), "a.txt");
  EXPECT_EQ(reader.EntryLength(), 6u);
  EXPECT_FALSE(reader.NextEntry());
}

TEST_F(ZipReaderTest, PasswordsOpenEncryptedEntriesAndOnlyThem) {
  // The zip command's -P option uses the traditional zip encryption, while the second archive uses
  // the encryption of ZipWriter.
  ASSERT_TRUE(RunCommand("cd " + dir.Str() + "/src && zip -q -P secret " + Archive("trad.zip") +
                         " top.txt"));
  {
    vesk::ZipWriter writer(Archive("aes.zip"));
    writer.SetPassword("secret");
    writer.AddBytes("top.txt", {'t', 'o', 'p', ' ', 'l', 'e', 'v', 'e', 'l'});
    writer.Finish();
  }
  for (const auto* name : {"trad.zip", "aes.zip"}) {
    SCOPED_TRACE(name);
    auto right = ZipReader::OpenFile(Archive(name), "secret");
    EXPECT_EQ(ReadAllEntries(right),
              (std::map<std::string, std::string>{{"top.txt", "top level"}}));
    // Opening stands outside the EXPECT_THROW, so a missing or wrong password must not fail until
    // the entries are read.
    auto none = ZipReader::OpenFile(Archive(name));
    EXPECT_THROW(ReadAllEntries(none), std::runtime_error);
    auto wrong = ZipReader::OpenFile(Archive(name), "wrong-password");
    EXPECT_THROW(ReadAllEntries(wrong), std::runtime_error);
  }
}

TEST_F(ZipReaderTest, DamagedArchivesFailWithAReason) {
  ASSERT_TRUE(RunCommand("cd " + dir.Str() + "/src && zip -qr " + Archive("good.zip") + " ."));
  auto bytes = vesktest::ReadBytes(Archive("good.zip"));
  dir.Write("not.zip", "this is no zip archive at all");
  // A zip file keeps its directory at the end, so the first half alone has entry data but no
  // directory to open.
  dir.Write("cut.zip", std::string(bytes.begin(), bytes.begin() + bytes.size() / 2));
  for (const auto* name : {"not.zip", "cut.zip", "missing.zip"}) {
    SCOPED_TRACE(name);
    vesktest::ExpectError<std::runtime_error>([&] { ZipReader::OpenFile(Archive(name)); },
                                              testing::HasSubstr("Cannot open zip archive"));
  }
  // These four bytes are the signature of a directory record with nothing after it, so a plausible
  // start is not enough.
  EXPECT_THROW(ZipReader::OpenMemory({'P', 'K', 1, 2}), std::runtime_error);
}

TEST_F(ZipReaderTest, AnEntryLargerThanDeclaredYieldsNoMoreAndFailsItsCheck) {
  // The entry unpacks to 1,000,000 bytes but declares 1,000.
  ASSERT_TRUE(RunPython(dir, vesktest::kWriteBombScript, Archive("lying.zip") + " 1000000 1000"));
  auto reader = ZipReader::OpenFile(Archive("lying.zip"));
  ASSERT_TRUE(reader.NextEntry());
  EXPECT_EQ(reader.EntryLength(), 1000u);
  // The buffer is larger than the declared 1,000 bytes, so a single read could already go past
  // them if it were not capped.
  std::vector<std::uint8_t> buffer(4096);
  std::uint64_t total = 0;
  vesktest::ExpectError<std::runtime_error>(
      [&] {
        while (auto count = reader.Read(buffer)) {
          // Counts outside the lambda, so the bytes handed out before the exception can still be
          // checked.
          total += count;
        }
      },
      "Zip entry zeros.bin is longer than its declared length");
  EXPECT_LE(total, 1000u);
  // A failed entry leaves the reader usable, and the next one can be read in full.
  ASSERT_TRUE(reader.NextEntry());
  EXPECT_EQ(reader.EntryName(), "after.txt");
  EXPECT_EQ(vesktest::ReadEntry(reader), "still here");
}

TEST_F(ZipReaderTest, DamagedEntryDataFailsItsChecksum) {
  // The data is stored without compression, so the text can be found in the raw file. Changing one
  // letter keeps lengths and structure valid and leaves only the checksum to notice it.
  ASSERT_TRUE(RunPython(dir, R"PY(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_STORED) as z:
    z.writestr("data.txt", "original text")
data = bytearray(open(sys.argv[1], "rb").read())
at = data.find(b"original")
data[at] = ord("O")
open(sys.argv[1], "wb").write(data)
)PY",
                        Archive("damaged.zip")));
  auto reader = ZipReader::OpenFile(Archive("damaged.zip"));
  ASSERT_TRUE(reader.NextEntry());
  vesktest::ExpectError<std::runtime_error>([&] { vesktest::ReadEntry(reader); },
                                            "Cannot read zip entry data.txt: CRC error");
}

TEST_F(ZipReaderTest, ReadingWithoutAnEntryFails) {
  ASSERT_TRUE(RunPython(dir, vesktest::kWriteNamedEntriesScript, Archive("one.zip") + " a x"));
  auto reader = ZipReader::OpenFile(Archive("one.zip"));
  std::vector<std::uint8_t> buffer(16);
  // A new reader stands before the first entry, so Read needs a successful NextEntry first.
  EXPECT_THROW(reader.Read(buffer), std::runtime_error);
  reader.Close();
  // After Close the reader reports that there are no more entries instead of throwing, although
  // the one entry was never visited.
  EXPECT_FALSE(reader.NextEntry());
}

}  // namespace
