/*
 * Exercises the journal in which FileHashManager notes file names with their digests, one
 * "name,digest" line each. The tests write the file directly or through the manager's static
 * methods, then compare the raw text or the parsed map. Appending keeps older lines, reading lets
 * the last line of a name win, and ReMoveRepeated writes that reduced result back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/core/FileIo.h"
#include "support/IoTestSandbox.h"
#include "vesk/startup/flow/FileHashManager.h"

namespace vesktest {
namespace {

using vesk::AssetConfig;
using vesk::FileHashManager;

class FileHashManagerTest : public IoTestSandbox {
 protected:
  void WriteJournal(const std::string& text) const {
    // The folder has to exist first, because an output stream creates the file but not its folder.
    // Binary mode keeps each "\n" as one byte, and the temporary stream closes at the end of its
    // statement, so the text is on disk before the manager reads it.
    std::filesystem::create_directories(Writable() + "/hashtmp");
    std::ofstream(FileHashManager::FilePath(), std::ios::binary | std::ios::trunc) << text;
  }
  std::string Journal() const {
    // The marker text keeps a missing journal apart from an empty one, which reads as "".
    return engine::FileIo::ReadText(FileHashManager::FilePath()).value_or("(none)");
  }
};

TEST_F(FileHashManagerTest, TheJournalLivesInTheDataFolder) {
  EXPECT_EQ(FileHashManager::FilePath(), Writable() + "/hashtmp/tmp.file");
  EXPECT_FALSE(FileHashManager::FileExist());
  EXPECT_FALSE(FileHashManager::ReadAllLine().has_value());
  // With no journal there is nothing to reduce: this counts as success and must not create the
  // file.
  EXPECT_TRUE(FileHashManager::ReMoveRepeated());
  EXPECT_FALSE(FileHashManager::FileExist());
}

TEST_F(FileHashManagerTest, LinesOfExactlyTwoFieldsAreReadALaterOneWinning) {
  // "bad line" has one field and "x,y,z" three, so both are dropped, as is the blank line. "d,"
  // has two fields, the second empty, and stays.
  WriteJournal("a.zpk,111\n\nbad line\nb/c.zpk,222\nx,y,z\na.zpk,333\nd,\n");
  auto items = FileHashManager::ReadAllLine();
  ASSERT_TRUE(items.has_value());
  // The size is 0 throughout, since a journal line carries just the name and the digest.
  std::map<std::string, AssetConfig> expected{{"a.zpk", AssetConfig("a.zpk", 0, "333")},
                                              {"b/c.zpk", AssetConfig("b/c.zpk", 0, "222")},
                                              {"d", AssetConfig("d", 0, "")}};
  EXPECT_EQ(*items, expected);
  EXPECT_TRUE(FileHashManager::ReMoveRepeated());
  EXPECT_EQ(Journal(), "a.zpk,333\nb/c.zpk,222\nd,\n");
}

TEST_F(FileHashManagerTest, WritingCreatesTheFileAndRefusesEmptyNamesAndMissingItems) {
  EXPECT_FALSE(FileHashManager::WriteLine("", "123"));
  // A refused write must leave no trace, so the file is still missing after both calls.
  EXPECT_FALSE(FileHashManager::WriteLine(std::nullopt));
  EXPECT_FALSE(FileHashManager::FileExist());
  EXPECT_TRUE(FileHashManager::WriteLine("a.zpk", "123"));
  EXPECT_TRUE(FileHashManager::WriteLine(AssetConfig("b.zpk", 5, "456")));
  EXPECT_EQ(Journal(), "a.zpk,123\nb.zpk,456\n");
  EXPECT_TRUE(FileHashManager::Cleanup());
  EXPECT_EQ(Journal(), "");
  EXPECT_TRUE(FileHashManager::WriteLine("c", "1"));
  // CreateFile on an existing journal empties it: the line for "c" is gone afterwards.
  EXPECT_TRUE(FileHashManager::CreateFile());
  EXPECT_EQ(Journal(), "");
}

TEST_F(FileHashManagerTest, WriteLinesAppendsEveryNamedItemAndCreatesTheFile) {
  EXPECT_TRUE(FileHashManager::WriteLines({}));
  EXPECT_FALSE(FileHashManager::FileExist());
  // The unnamed item is skipped, yet the call succeeds, unlike WriteLine, which returns false for
  // an empty name.
  EXPECT_TRUE(FileHashManager::WriteLines(
      {AssetConfig("a/b.zpk", 4, "11"), AssetConfig("", 0, "x"), AssetConfig("c", 0, "22")}));
  EXPECT_TRUE(FileHashManager::WriteLines({AssetConfig("a/b.zpk", 0, "33")}));
  EXPECT_EQ(Journal(), "a/b.zpk,11\nc,22\na/b.zpk,33\n");
  EXPECT_EQ(FileHashManager::ReadAllLine()->at("a/b.zpk").AssetMd5, "33");
}

TEST_F(FileHashManagerTest, WriteAllLineReplacesTheJournal) {
  WriteJournal("old,1\n");
  // A missing list is refused before the old journal is touched.
  EXPECT_FALSE(FileHashManager::WriteAllLine(std::optional<std::vector<AssetConfig>>()));
  EXPECT_EQ(Journal(), "old,1\n");
  EXPECT_TRUE(FileHashManager::WriteAllLine(std::optional<std::vector<AssetConfig>>(
      {AssetConfig("x", 0, "9"), AssetConfig("y", 0, "8")})));
  EXPECT_EQ(Journal(), "x,9\ny,8\n");
}

// Loader threads note their files at the same time.
TEST_F(FileHashManagerTest, LinesFromSeveralThreadsAreNeverTorn) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) {
        FileHashManager::WriteLine("t" + std::to_string(t) + "/f" + std::to_string(i),
                                   std::string(32, static_cast<char>('a' + t)));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  auto items = FileHashManager::ReadAllLine();
  ASSERT_TRUE(items.has_value());
  // 8 threads times 50 distinct names give 400 entries; a line broken into the wrong number of
  // fields would be dropped and lower the count.
  EXPECT_EQ(items->size(), 400u);
  for (const auto& [name, item] : *items) {
    // Thread 3 writes names such as "t3/f7" with 32 times 'd', so the digit at name[1] tells which
    // letter to expect. This works while there are at most ten threads.
    EXPECT_EQ(item.AssetMd5, std::string(32, static_cast<char>('a' + (name[1] - '0'))));
  }
}

}  // namespace
}  // namespace vesktest
