/*
 * Checks how a file name becomes a local path, a file or jar address, or a remote path. The answer
 * depends on process-wide settings: debug mode, platform, localisation, chosen language and the
 * read-only address. Bundle lookups prefer a downloaded copy over a packaged one and fall back
 * from the chosen language to Chinese. These lookups run once with a plain read-only folder and
 * once with a zip package. The helpers that only rework names are tested from tables, without a
 * sandbox.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "support/IoTestSandbox.h"
#include "vesk/io/GameUtil.h"
#include "vesk/io/PathUtil.h"
#include "vesk/startup/GameConfig.h"
#include "vesk/ui/language/AbLanguageManager.h"

namespace vesk {
namespace {

// The sandbox supplies the writable and read-only folders these tests compare against.
class PathUtilTest : public vesktest::IoTestSandbox {};

TEST_F(PathUtilTest, DebugModeMovesTheLocalFolders) {
  EXPECT_EQ(PathUtil::GetPlatformFolderForAssetBundles(), "Android");
  EXPECT_EQ(PathUtil::AssetLocalPath(), Writable());
  EXPECT_EQ(PathUtil::GetRemoteAssetPath("ui.zpk"), "Android1001/ui.zpk");
  GameUtil::setIsDebug(true);
  EXPECT_EQ(PathUtil::GetPlatformFolderForAssetBundles(), "debug/Android");
  // Paths are compared as text, so the double slash belongs to the expected result.
  EXPECT_EQ(PathUtil::AssetLocalPath(), Writable() + "//debug");
  // Debug mode changes only the local side; the remote path stays the same.
  EXPECT_EQ(PathUtil::GetRemoteAssetPath("ui.zpk"), "Android1001/ui.zpk");
}

TEST_F(PathUtilTest, AssetPathUsesTheLanguageFolderOnlyWithLocalisationOn) {
  engine::Application::SetSystemLanguage(AbLanguageManager::Vietnamese);
  // The system language has no effect while localisation is off.
  EXPECT_EQ(PathUtil::GetAssetPath("ui.zpk"), "/ui.zpk");
  GameConfig::localConfig().setOpenLocalization(true);
  EXPECT_EQ(PathUtil::GetAssetPath("ui.zpk"), "/vi/ui.zpk");
  // A language chosen explicitly wins over the Vietnamese system language.
  AbLanguageManager::setLocalLanguage(AbLanguageManager::English);
  EXPECT_EQ(PathUtil::GetAssetPath("ui.zpk"), "/en/ui.zpk");
}

TEST_F(PathUtilTest, FileFullPathPrefersTheWritableCopyAsAFileAddress) {
  Dir().Write("persistent/local.txt", "x");
  Dir().Write("streaming/packaged.txt", "y");
  EXPECT_EQ(PathUtil::GetFileFullPath("/local.txt"), "file://" + Writable() + "/local.txt");
  EXPECT_EQ(PathUtil::GetFileFullPath("/packaged.txt"), "file://" + ReadOnly() + "/packaged.txt");
  const std::string jar = "jar:file://" + Dir().Str() + "/app.apk!/assets";
  engine::Application::SetStreamingAssetsPath(jar);
  EXPECT_EQ(PathUtil::GetFileFullPath("/packaged.txt"), jar + "/packaged.txt");
  // This variant takes the name without a leading slash and adds it.
  EXPECT_EQ(PathUtil::GetAssetFullPath("local.txt"), "file://" + Writable() + "/local.txt");
}

TEST_F(PathUtilTest, StreamingAssetsPathTakesThePlatformsForm) {
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);
  // In the editor the address is built from the current working directory and not from the
  // read-only folder.
  EXPECT_EQ(PathUtil::GetStreamingAssetsPath(),
            "file://" + std::filesystem::current_path().string());
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  EXPECT_EQ(PathUtil::GetStreamingAssetsPath(), ReadOnly());
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
  EXPECT_EQ(PathUtil::GetStreamingAssetsPath(), "file://" + ReadOnly());
}

TEST(PathUtilNames, AddVersion2FileName) {
  // The version goes before the last dot of the file name, so "x.tar.gz" with "1" gives
  // "x.tar_1.gz". A dot in a folder name does not count, after either kind of slash: "a.b/c" has
  // no extension and gets its "_2" at the end. A trailing dot starts no extension either.
  const std::vector<std::array<std::string, 3>> cases = {
      {"data", "5", "data_5"},   {"a/b.txt", "3", "a/b_3.txt"}, {"x.tar.gz", "1", "x.tar_1.gz"},
      {"a.b/c", "2", "a.b/c_2"}, {"a.b\\c", "2", "a.b\\c_2"},   {"name.", "4", "name._4"},
  };
  for (const auto& [fn, version, expected] : cases) {
    EXPECT_EQ(PathUtil::AddVersion2FileName(fn, version), expected) << fn;
  }
}

TEST(PathUtilNames, GetKeyURLFileName) {
  // The key drops the folders and the last extension and turns the remaining dots into
  // underscores: "x/a.b.zip" becomes "a.b" and then "a_b". A path that ends in a slash has no file
  // name and gives an empty key.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"x/a.b.zip", "a_b"},
      {"http://res.example.test/Android1001/ui.zpk", "ui"},
      {"c:\\dir\\f.x.y", "f_x"},
      {"noext", "noext"},
      {"folder/", ""},
  };
  for (const auto& [url, expected] : cases) {
    EXPECT_EQ(PathUtil::GetKeyURLFileName(url), expected) << url;
  }
}

TEST(PathUtilNames, GetURLFileSuffix) {
  // The query must be cut off before the last dot is sought. Otherwise "a.png?v=1.2" would give
  // "2" instead of "png".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"http://res.example.test/a.png", "png"},
      {"a.tar.gz", "gz"},
      {"http://res.example.test/a.png?v=1.2", "png"},
      {"http://res.example.test/a.b.jpg?x.y", "jpg"},
      {"noext", ""},
  };
  for (const auto& [url, expected] : cases) {
    EXPECT_EQ(PathUtil::GetURLFileSuffix(url), expected) << url;
  }
}

// The read-only folder as a plain directory, or as the application package
// zip that only the packaged-file test can see into.
enum class ReadOnlyKind { Directory, Package };

// Runs every test once for each kind of read-only folder, since the packaged copy must be found in
// the same way in both.
class AssetBundleFilePathTest : public vesktest::IoTestSandbox,
                                public ::testing::WithParamInterface<ReadOnlyKind> {
 protected:
  // Puts the files into the read-only folder and returns its address.
  std::string Packaged(const std::vector<std::string>& files) {
    if (GetParam() == ReadOnlyKind::Directory) {
      // The names start with a slash, so "streaming" + "/lua.zpk" lies inside the folder.
      for (const auto& file : files) {
        Dir().Write("streaming" + file, "packaged " + file);
      }
      return ReadOnly();
    }
    const std::string zipPath = Dir().Str() + "/app.apk";
    WriteZip(zipPath, files);
    const std::string address = "jar:file://" + zipPath + "!/assets";
    // From here on packaged files have jar addresses, so tests compare against the returned
    // address.
    engine::Application::SetStreamingAssetsPath(address);
    return address;
  }

 private:
  // Returns void because the ASSERT macros of GoogleTest can only leave a function without a
  // result.
  static void WriteZip(const std::string& zipPath, const std::vector<std::string>& files) {
    int error = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    std::vector<std::string> contents;
    // libzip keeps pointers into these strings until zip_close. Growing the vector could move
    // them, and a short string may hold its characters inside the object, so room for all files
    // and the manifest is reserved first.
    contents.reserve(files.size() + 1);
    contents.push_back("manifest");
    zip_source_t* manifest =
        zip_source_buffer(archive, contents.back().data(), contents.back().size(), 0);
    // Keeps the archive from being empty when a case packages no files, as libzip would otherwise
    // leave no archive on disk.
    ASSERT_GE(zip_file_add(archive, "AndroidManifest.xml", manifest, ZIP_FL_ENC_UTF_8), 0);
    for (const auto& file : files) {
      contents.push_back("packaged " + file);
      zip_source_t* source =
          zip_source_buffer(archive, contents.back().data(), contents.back().size(), 0);
      ASSERT_GE(zip_file_add(archive, ("assets" + file).c_str(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
  }
};

TEST_P(AssetBundleFilePathTest, WritableCopyComesFirst) {
  Packaged({"/lua.zpk"});
  Dir().Write("persistent/lua.zpk", "downloaded");
  // Starts with the opposite of the expected value, so the check passes only if the call really
  // sets it.
  bool isStreamingAsset = true;
  EXPECT_EQ(PathUtil::GetAssetBundleFilePathEx("lua.zpk", isStreamingAsset),
            Writable() + "/lua.zpk");
  EXPECT_FALSE(isStreamingAsset);
}

TEST_P(AssetBundleFilePathTest, PackagedCopyWhenNothingWasDownloaded) {
  const std::string readOnly = Packaged({"/lua.zpk"});
  bool isStreamingAsset = false;
  EXPECT_EQ(PathUtil::GetAssetBundleFilePathEx("lua.zpk", isStreamingAsset), readOnly + "/lua.zpk");
  EXPECT_TRUE(isStreamingAsset);
  EXPECT_EQ(PathUtil::GetAssetBundleFilePath("lua.zpk"), readOnly + "/lua.zpk");
}

TEST_P(AssetBundleFilePathTest, DebugModeLooksInTheDebugFolder) {
  Packaged({"/lua.zpk"});
  GameUtil::setIsDebug(true);
  Dir().Write("persistent/debug/lua.zpk", "debug download");
  EXPECT_EQ(PathUtil::GetAssetBundleFilePath("lua.zpk"), Writable() + "//debug/lua.zpk");
}

TEST_P(AssetBundleFilePathTest, LanguageFolderFallsBackToChinese) {
  struct Case {
    std::string name;
    std::vector<std::string> packaged;
    std::string downloaded;  // below the writable folder, empty for none
    // Exactly one of the two expected paths is filled in. An empty writable one means that the
    // answer must be in the read-only folder and the flag true.
    std::string expectedBelowReadOnly;
    std::string expectedBelowWritable;
  };
  // With English chosen, an English copy wins wherever it lies, even when only Chinese is
  // packaged. If there is none, a downloaded Chinese copy is used, then the packaged one. With no
  // copy at all the packaged Chinese path is still returned, so a returned path does not prove
  // that the file exists.
  const std::vector<Case> cases = {
      {"only the Chinese copy packaged", {"/zh/ui.zpk"}, "", "/zh/ui.zpk", ""},
      {"the English copy packaged", {"/en/ui.zpk", "/zh/ui.zpk"}, "", "/en/ui.zpk", ""},
      {"the Chinese copy downloaded", {}, "/zh/ui.zpk", "", "/zh/ui.zpk"},
      {"the English copy downloaded", {"/zh/ui.zpk"}, "/en/ui.zpk", "", "/en/ui.zpk"},
      {"no copy anywhere", {}, "", "/zh/ui.zpk", ""},
  };
  GameConfig::localConfig().setOpenLocalization(true);
  AbLanguageManager::setLocalLanguage(AbLanguageManager::English);
  for (const auto& test : cases) {
    // Copies left by the case before would be found first and hide the result. Removing a folder
    // that does not exist is no error.
    std::filesystem::remove_all(Writable());
    std::filesystem::remove_all(ReadOnly());
    const std::string readOnly = Packaged(test.packaged);
    if (!test.downloaded.empty()) {
      Dir().Write("persistent" + test.downloaded, "downloaded");
    }
    bool isStreamingAsset = false;
    const std::string path = PathUtil::GetAssetBundleFilePathEx("ui.zpk", isStreamingAsset);
    if (test.expectedBelowWritable.empty()) {
      EXPECT_EQ(path, readOnly + test.expectedBelowReadOnly) << test.name;
      EXPECT_TRUE(isStreamingAsset) << test.name;
    } else {
      EXPECT_EQ(path, Writable() + test.expectedBelowWritable) << test.name;
      EXPECT_FALSE(isStreamingAsset) << test.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ReadOnlyFolder, AssetBundleFilePathTest,
                         ::testing::Values(ReadOnlyKind::Directory, ReadOnlyKind::Package),
                         [](const auto& info) {
                           // GoogleTest puts this text into the test name, where only letters,
                           // digits and underscores are allowed.
                           return info.param == ReadOnlyKind::Directory ? "Directory" : "Package";
                         });

}  // namespace
}  // namespace vesk
