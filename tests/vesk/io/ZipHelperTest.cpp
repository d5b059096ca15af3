/*
 * Packs files, folders and lists through ZipHelper and unpacks them again, checking the boolean
 * results, entry names and console errors. The fixture makes a small folder tree in a temporary
 * directory and captures the console. Archives are read back with ZipReader to see what was
 * stored. A false result does not mean that nothing was written, so tests also look at what
 * remains on disk.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Console.h"
#include "support/TempDir.h"
#include "vesk/io/ZipHelper.h"
#include "vesk/io/ZipReader.h"
#include "vesk/io/ZipTestFixtures.h"

namespace {

using engine::ConsoleCapture;
using engine::LogSeverity;
using vesk::ZipHelper;
using vesktest::ListTree;
using vesktest::ReadText;
using vesktest::TempDir;

using Entries = std::map<std::string, std::string>;

class ZipHelperTest : public ::testing::Test {
 protected:
  // The empty folder is there to show that folders without files get their own entry.
  void SetUp() override {
    dir.Write("data/pack/a.txt", "A");
    dir.Write("data/pack/sub/b.txt", "B");
    std::filesystem::create_directories(dir.Path() / "data/pack/empty");
  }

  std::string At(const std::string& relative) const { return (dir.Path() / relative).string(); }

  // Returns a map, so comparisons ignore the archive's order. An empty password is the default for
  // archives without encryption.
  Entries EntriesOf(const std::string& archive, const std::string& password = {}) const {
    auto reader = vesk::ZipReader::OpenFile(archive, password);
    return vesktest::ReadAllEntries(reader);
  }

  TempDir dir;
  ConsoleCapture console;
};

TEST_F(ZipHelperTest, ParentFolderNameIsTheSourceFolderBelowTheArchiveFolder) {
  struct Case {
    std::string source;
    std::string zip;
    std::string expected;
  };
  // For /x/a/b/f.txt and /x/out.zip, the part of /x/a/b below /x is a/b. A source directly beside
  // the archive or outside its folder gives an empty name. /database must not count as lying below
  // /data just because the text begins alike.
  std::vector<Case> cases = {
      {"/x/a/b/f.txt", "/x/out.zip", "a/b"},
      {"/x/f.txt", "/x/out.zip", ""},
      {"/y/f.txt", "/x/out.zip", ""},
      {"/database/f.txt", "/data/out.zip", ""},
      {"C:\\x\\a\\f.txt", "C:\\x\\out.zip", "a"},
      {"", "/x/out.zip", ""},
      {"/x/a/f.txt", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source + " in " + c.zip);
    EXPECT_EQ(ZipHelper::ParentFolderName(c.source, c.zip), c.expected);
  }
}

TEST_F(ZipHelperTest, ZipsAFileUnderItsFolderBelowTheArchive) {
  // The archive lies in data/, so b.txt is stored as pack/sub/b.txt. The location of the archive
  // therefore decides the entry name.
  ASSERT_TRUE(ZipHelper::ZipFile(At("data/pack/sub/b.txt"), At("data/one.zip")));
  EXPECT_EQ(EntriesOf(At("data/one.zip")), (Entries{{"pack/sub/b.txt", "B"}}));
  ASSERT_TRUE(ZipHelper::Zip(At("data/pack/a.txt"), At("data/two.zip"), "pw"));
  EXPECT_EQ(EntriesOf(At("data/two.zip"), "pw"), (Entries{{"pack/a.txt", "A"}}));
}

TEST_F(ZipHelperTest, ZipsAFolderUnderItsOwnName) {
  Entries expected = {{"pack/", ""},
                      {"pack/a.txt", "A"},
                      {"pack/empty/", ""},
                      {"pack/sub/", ""},
                      {"pack/sub/b.txt", "B"}};
  // A trailing slash on the source makes no difference. Unlike a single file, the folder is stored
  // under pack/ although the archive lies one level higher.
  ASSERT_TRUE(ZipHelper::ZipDirectory(At("data/pack/"), At("folder.zip")));
  EXPECT_EQ(EntriesOf(At("folder.zip")), expected);
  ASSERT_TRUE(ZipHelper::Zip(At("data/pack"), At("secret.zip"), "pw"));
  EXPECT_EQ(EntriesOf(At("secret.zip"), "pw"), expected);
}

TEST_F(ZipHelperTest, MissingInputsGiveFalse) {
  EXPECT_FALSE(ZipHelper::ZipFile(At("none.txt"), At("x.zip")));
  EXPECT_FALSE(ZipHelper::ZipDirectory(At("none"), At("x.zip")));
  EXPECT_FALSE(ZipHelper::Zip(At("none"), At("x.zip")));
  EXPECT_FALSE(ZipHelper::Zip(std::vector<std::string>{}, At("x.zip")));
  EXPECT_FALSE(ZipHelper::UnZip(At("none.zip"), At("out"), false));
  // Checked before the next call and after all those that name x.zip, so none of them, the empty
  // list included, may leave an archive behind.
  EXPECT_FALSE(std::filesystem::exists(At("x.zip")));
  // Here the source exists and the missing part is the archive's folder, which is not created on
  // demand.
  EXPECT_FALSE(ZipHelper::ZipFile(At("data/pack/a.txt"), At("no/such/folder/x.zip")));
}

TEST_F(ZipHelperTest, ZipsAListOfItemsInOrderAndStopsAtAMissingOne) {
  ASSERT_TRUE(ZipHelper::Zip(std::vector<std::string>{At("data/pack/sub"), At("data/pack/a.txt")},
                             At("list.zip")));
  // The folder is stored under its own name, sub/, while the file keeps its path below the
  // archive's folder, data/pack/a.txt.
  EXPECT_EQ(EntriesOf(At("list.zip")),
            (Entries{{"sub/", ""}, {"sub/b.txt", "B"}, {"data/pack/a.txt", "A"}}));
  EXPECT_FALSE(ZipHelper::Zip(
      std::vector<std::string>{At("data/pack/a.txt"), At("gone.txt"), At("data/pack/sub")},
      At("partial.zip")));
  EXPECT_EQ(console.Texts(LogSeverity::Error),
            std::vector<std::string>{"error path : " + At("gone.txt")});
  // The items before the missing one stay in a readable archive. The sub folder after it is
  // absent, although it exists on disk.
  EXPECT_EQ(EntriesOf(At("partial.zip")), (Entries{{"data/pack/a.txt", "A"}}));
}

TEST_F(ZipHelperTest, UnzipsWithPasswordAndDeletesTheArchiveWhenAsked) {
  ASSERT_TRUE(ZipHelper::ZipDirectory(At("data/pack"), At("p.zip"), "pw"));
  // The third argument is false, so the archive stays for the second attempt.
  EXPECT_FALSE(ZipHelper::UnZip(At("p.zip"), At("wrong"), false, "nope"));
  // ASSERT guards the index into the error list on the next line.
  ASSERT_EQ(console.Texts(LogSeverity::Error).size(), 1u);
  EXPECT_TRUE(console.Texts(LogSeverity::Error)[0].starts_with("ex:"));
  ASSERT_TRUE(ZipHelper::UnZip(At("p.zip"), At("out"), true, "pw"));
  EXPECT_EQ(ListTree(At("out")), (std::vector<std::string>{"pack/", "pack/a.txt", "pack/empty/",
                                                           "pack/sub/", "pack/sub/b.txt"}));
  // The archive is deleted only after the successful run that asked for it.
  EXPECT_FALSE(std::filesystem::exists(At("p.zip")));
}

TEST_F(ZipHelperTest, UnzipTurnsBackslashesIntoFoldersButStaysInsideTheTarget) {
  TempDir scripts;
  ASSERT_TRUE(vesktest::RunPython(scripts, vesktest::kWriteNamedEntriesScript,
                                  At("w.zip") + " 'win\\dir\\f.txt' fine '..\\evil.txt' evil"));
  // One refused entry is enough for a false result, even though the other file is extracted.
  EXPECT_FALSE(ZipHelper::UnZip(At("w.zip"), At("box/out"), false));
  // Lists the parent of the target, where ..\evil.txt would have ended up.
  EXPECT_EQ(ListTree(At("box")),
            (std::vector<std::string>{"out/", "out/win/", "out/win/dir/", "out/win/dir/f.txt"}));
  // The message shows the name after backslashes were turned into slashes.
  EXPECT_EQ(
      console.Texts(LogSeverity::Error),
      std::vector<std::string>{"ex:Refused zip entry outside the target folder: ../evil.txt"});
}

TEST_F(ZipHelperTest, UnzipCreatesNoFolderOutsideTheTarget) {
  TempDir scripts;
  ASSERT_TRUE(vesktest::RunPython(scripts, vesktest::kWriteNamedEntriesScript,
                                  At("f.zip") + " '../x/' '' '..\\y\\' '' 'in/' ''"));
  // A folder entry that climbs out is refused in both spellings, with one console error each, and
  // in/ is still created.
  EXPECT_FALSE(ZipHelper::UnZip(At("f.zip"), At("box/out"), false));
  EXPECT_EQ(ListTree(At("box")), (std::vector<std::string>{"out/", "out/in/"}));
  EXPECT_EQ(console.Texts(LogSeverity::Error),
            (std::vector<std::string>{"ex:Refused zip entry outside the target folder: ../x",
                                      "ex:Refused zip entry outside the target folder: ../y"}));
}

TEST_F(ZipHelperTest, UnzipRefusesAnArchiveLargerThanTheDiskBeforeWriting) {
  TempDir scripts;
  ASSERT_TRUE(vesktest::RunPython(scripts, vesktest::kWriteHugeDeclarationScript, At("h.zip")));
  EXPECT_FALSE(ZipHelper::UnZip(At("h.zip"), At("box/out"), false));
  // Not even the parent of the target may appear, so the refusal precedes creating folders.
  EXPECT_FALSE(std::filesystem::exists(At("box")));
  auto errors = console.Texts(LogSeverity::Error);
  ASSERT_EQ(errors.size(), 1u);
  // Only the start of the message is compared, which leaves open which size bound refused the
  // archive.
  EXPECT_TRUE(errors[0].starts_with("ex:Zip archive holds 1152921504606846976 bytes")) << errors[0];
}

TEST_F(ZipHelperTest, UnzipReportsAnEntryShorterThanDeclared) {
  TempDir scripts;
  // In a central directory record the uncompressed size is at offset 24. Only that field changes
  // from 10 to 20, so the entry promises more bytes than it stores.
  ASSERT_TRUE(vesktest::RunPython(scripts, R"PY(
import sys, zipfile, struct
out = sys.argv[1]
with zipfile.ZipFile(out, "w", zipfile.ZIP_STORED) as z:
    z.writestr("short.txt", "0123456789")
data = bytearray(open(out, "rb").read())
# Declare 20 bytes of stored data where only 10 follow, then end the archive.
central = data.find(b"PK\x01\x02")
struct.pack_into("<I", data, central + 24, 20)
open(out, "wb").write(data)
)PY",
                                  At("s.zip")));
  EXPECT_FALSE(ZipHelper::UnZip(At("s.zip"), At("out"), false));
  auto errors = console.Texts(LogSeverity::Error);
  ASSERT_EQ(errors.size(), 1u);
  // Either a failed write or an exception text is accepted, since the test only needs one reported
  // error and no leftover file.
  EXPECT_TRUE(errors[0] == "write file error when unzip" || errors[0].starts_with("ex:"))
      << errors[0];
  EXPECT_FALSE(std::filesystem::exists(At("out/short.txt")));
}

}  // namespace
