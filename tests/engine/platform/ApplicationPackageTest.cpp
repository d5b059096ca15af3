#include <gtest/gtest.h>
#include <zip.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/ApplicationPackage.h"
#include "support/TempDir.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Entries = std::map<std::string, std::string>;  // a name ending in "/" is a folder

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Creates the archive or replaces one already at that path. A failed ASSERT here leaves only this
// helper, so the calling test carries on and later checks may fail as well.
void WriteZip(const std::filesystem::path& file, const Entries& entries) {
  int error = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr) << "zip error " << error;
  for (const auto& [name, content] : entries) {
    if (name.ends_with('/')) {
      ASSERT_GE(zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8), 0);
      continue;
    }
    // The source refers to the caller's bytes without copying them, and libzip reads them when the
    // archive is closed. The entries must therefore stay alive and unchanged until then.
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    ASSERT_NE(source, nullptr);
    ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
  }
  // Closing is what writes the archive to disk, so a reader sees nothing of the new content before
  // this succeeds.
  ASSERT_EQ(zip_close(archive), 0);
}

class ApplicationPackageTest : public testing::Test {
 protected:
  // The two folders get entries of their own, so a test asking for a folder meets a name that
  // really is in the archive and must still be told that it is not a file.
  void SetUp() override {
    WriteZip(apk_, {{"assets/", ""},
                    {"assets/developer_config.properties", "key=value\n"},
                    {"assets/bundles/", ""},
                    {"assets/bundles/ui.zpk", binary_},
                    {"assets/empty.txt", ""},
                    {"assets/big.txt", big_},
                    {"classes.dex", "dex"}});
  }

  std::string Jar(std::string_view entry) const {
    return "jar:file://" + apk_.string() + "!/" + std::string(entry);
  }

  // Members are initialised in declaration order, so the folder must be declared before the
  // package path built from it.
  vesktest::TempDir dir_;
  std::filesystem::path apk_ = dir_.Path() / "base.apk";
  // The length is given because the text begins with a zero byte; without it the string would stop
  // at once and be empty. The bytes are four unprintable ones, a space and "zpk", eight in all.
  std::string binary_ = std::string("\0\x01\xff\x7f zpk", 8);
  std::string big_ = std::string(300000, 'z') + "end";
};

TEST_F(ApplicationPackageTest, RecognisesJarAddresses) {
  struct Case {
    std::string_view address;
    bool jar;
  };
  // Only the exact lower-case prefix counts, and the package need not exist for an address to be
  // recognised.
  const std::vector<Case> cases = {{"jar:file:///data/app/base.apk!/assets", true},
                                   {"jar:file://base.apk!/assets/a", true},
                                   {"file:///data/app/assets/a", false},
                                   {"/data/app/assets/a", false},
                                   {"JAR:file:///x.apk!/a", false},
                                   {"", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(ApplicationPackage::IsJarAddress(c.address), c.jar) << c.address;
  }
}

TEST_F(ApplicationPackageTest, FindsFilesInsideThePackage) {
  struct Case {
    std::string address;
    bool exists;
  };
  const std::string zip = apk_.string();
  // Leading and repeated slashes in the entry name are tolerated, but letter case matters.
  // Folders, an empty entry name, a missing "!/" separator, a missing package and an empty package
  // path all count as no file.
  const std::vector<Case> cases = {
      {Jar("assets/developer_config.properties"), true},
      {Jar("assets/bundles/ui.zpk"), true},
      {Jar("assets/empty.txt"), true},
      {Jar("/assets/bundles/ui.zpk"), true},
      {Jar("assets//bundles///ui.zpk"), true},
      {Jar("assets/missing.txt"), false},
      {Jar("Assets/empty.txt"), false},
      {Jar("assets"), false},
      {Jar("assets/"), false},
      {Jar("assets/bundles"), false},
      {Jar(""), false},
      {"jar:file://" + zip, false},
      {"jar:file://" + zip + "!assets/empty.txt", false},
      {"jar:file://" + (dir_.Path() / "missing.apk").string() + "!/assets/empty.txt", false},
      {"jar:file://!/assets/empty.txt", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplicationPackage::FileExists(c.address), c.exists) << c.address;
    // Both calls must agree on every address, so that code checking first and reading second is
    // not surprised.
    EXPECT_EQ(ApplicationPackage::ReadFile(c.address).has_value(), c.exists) << c.address;
  }
}

TEST_F(ApplicationPackageTest, ReadsPackagedBytesExactly) {
  EXPECT_EQ(ApplicationPackage::ReadFile(Jar("assets/developer_config.properties")),
            ToBytes("key=value\n"));
  EXPECT_EQ(ApplicationPackage::ReadFile(Jar("assets/bundles/ui.zpk")), ToBytes(binary_));
  // An empty entry yields a present but empty byte list, which is distinct from the empty optional
  // for a missing file.
  EXPECT_EQ(ApplicationPackage::ReadFile(Jar("assets/empty.txt")), Bytes{});
  EXPECT_EQ(ApplicationPackage::ReadFile(Jar("assets/big.txt")), ToBytes(big_));
}

TEST_F(ApplicationPackageTest, PlainPathsAndFileAddressesReadOrdinaryFiles) {
  const auto file = dir_.Write("assets/newVersion.txt", "1.0.1");
  // Writing a file beneath it makes "assets/sub" a folder, which the table then expects not to
  // count as a file.
  dir_.Write("assets/sub/keep", "");
  struct Case {
    std::string address;
    bool exists;
  };
  const std::vector<Case> cases = {
      {file.string(), true},
      {"file://" + file.string(), true},
      {(dir_.Path() / "assets/missing.txt").string(), false},
      {"file://" + (dir_.Path() / "assets/missing.txt").string(), false},
      {(dir_.Path() / "assets/sub").string(), false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplicationPackage::FileExists(c.address), c.exists) << c.address;
    const auto bytes = ApplicationPackage::ReadFile(c.address);
    // This must stop the test on a mismatch, because the optional is dereferenced below.
    ASSERT_EQ(bytes.has_value(), c.exists) << c.address;
    if (c.exists) {
      EXPECT_EQ(*bytes, ToBytes("1.0.1"));
    }
  }
}

// Here the two calls may differ: the file exists, yet reading it gives the same empty optional as
// a missing one.
TEST_F(ApplicationPackageTest, APlainFileThatCannotBeReadIsLikeAMissingOne) {
  // A regular file whose reads fail, even for root: offset 0 of this process's
  // memory is never mapped.
  for (const std::string address : {"/proc/self/mem", "file:///proc/self/mem"}) {
    EXPECT_TRUE(ApplicationPackage::FileExists(address)) << address;
    EXPECT_EQ(ApplicationPackage::ReadFile(address), std::nullopt) << address;
  }
}

TEST_F(ApplicationPackageTest, AFileThatIsNoZipIsLikeAMissingPackage) {
  const auto fake = dir_.Write("fake.apk", "not a zip at all");
  const std::string address = "jar:file://" + fake.string() + "!/assets/empty.txt";
  EXPECT_FALSE(ApplicationPackage::FileExists(address));
  EXPECT_EQ(ApplicationPackage::ReadFile(address), std::nullopt);
}

TEST_F(ApplicationPackageTest, AReplacedPackageIsReopened) {
  // Reading the old package first means that anything remembered from it would show up below as
  // stale bytes or entries.
  ASSERT_EQ(ApplicationPackage::ReadFile(Jar("classes.dex")), ToBytes("dex"));
  WriteZip(apk_, {{"classes.dex", "new dex"}, {"assets/added.txt", "added"}});
  // Make sure the change shows even on file systems with coarse time stamps.
  std::filesystem::last_write_time(
      apk_, std::filesystem::last_write_time(apk_) + std::chrono::seconds(5));
  EXPECT_EQ(ApplicationPackage::ReadFile(Jar("classes.dex")), ToBytes("new dex"));
  EXPECT_TRUE(ApplicationPackage::FileExists(Jar("assets/added.txt")));
  // The replacement has no such entry, so the old list of names must be gone too.
  EXPECT_FALSE(ApplicationPackage::FileExists(Jar("assets/empty.txt")));

  // Deleting the package must take effect even though it was read successfully a moment ago.
  std::filesystem::remove(apk_);
  EXPECT_FALSE(ApplicationPackage::FileExists(Jar("classes.dex")));
  EXPECT_EQ(ApplicationPackage::ReadFile(Jar("classes.dex")), std::nullopt);
}

// Four threads alternate between a large and a small entry, so reads of different lengths overlap
// and mixed-up data would show. Each thread adds only to its own slot, so the counts need no lock,
// and they are checked on the main thread after joining.
TEST_F(ApplicationPackageTest, ThreadsReadThePackageTogether) {
  std::vector<std::thread> readers;
  std::vector<int> mismatches(4, 0);
  for (std::size_t t = 0; t < mismatches.size(); ++t) {
    readers.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        const auto name = i % 2 == 0 ? "assets/big.txt" : "assets/bundles/ui.zpk";
        const std::string& expected = i % 2 == 0 ? big_ : binary_;
        // A missing result also differs from the expected bytes, so failed reads count as
        // mismatches too.
        mismatches[t] += ApplicationPackage::ReadFile(Jar(name)) != ToBytes(expected);
      }
    });
  }
  for (auto& reader : readers) {
    reader.join();
  }
  EXPECT_EQ(mismatches, std::vector<int>(mismatches.size(), 0));
}

}  // namespace
}  // namespace engine
