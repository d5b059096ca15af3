/*
 * Exercises the settings, path, file and text helpers of GameUtil. The fixture tests run in a
 * sandbox that supplies the writable and read-only folders and the starting configuration, while
 * the pure text conversions use plain tests. Several helpers cache what they read, so a test that
 * changes a stored switch directly calls ForgetCachedState before asking again. Other values, such
 * as the platform, follow each change at once. Time conversion depends on the process's time zone,
 * which a scoped object sets and restores.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/BuildSettings.h"
#include "engine/storage/StoredSettings.h"
#include "support/ExpectError.h"
#include "support/IoTestSandbox.h"
#include "vesk/io/GameUtil.h"
#include "vesk/startup/GameConfig.h"

namespace vesk {
namespace {

class GameUtilTest : public vesktest::IoTestSandbox {};

TEST_F(GameUtilTest, SwitchesAreOffWithNothingStored) {
  EXPECT_FALSE(GameUtil::isDebug());
  EXPECT_FALSE(GameUtil::isDownBaseRes());
}

TEST_F(GameUtilTest, DebugSwitchIsOnOnlyForOne) {
  const std::vector<std::pair<int, bool>> cases = {{0, false}, {1, true}, {2, false}, {-1, false}};
  for (const auto& [stored, on] : cases) {
    engine::StoredSettings::SetInt("veskdebug_local", stored);
    vesktest::ForgetCachedState();
    EXPECT_EQ(GameUtil::isDebug(), on) << stored;
  }
}

TEST_F(GameUtilTest, DebugSwitchWriteIsStoredAndCached) {
  GameUtil::setIsDebug(true);
  // The fallback of -1 tells a value that was written apart from one that is absent, which matters
  // for the 0 checked below.
  EXPECT_EQ(engine::StoredSettings::GetInt("veskdebug_local", -1), 1);
  EXPECT_TRUE(GameUtil::isDebug());
  GameUtil::setIsDebug(false);
  EXPECT_EQ(engine::StoredSettings::GetInt("veskdebug_local", -1), 0);
  EXPECT_FALSE(GameUtil::isDebug());
}

TEST_F(GameUtilTest, BaseResourcesBelongToOneProgramVersion) {
  GameUtil::setIsDownBaseRes(true);
  // The switch stores the program version instead of a plain 1 and reads as on only when the
  // stored number matches: 1001 is on here, while 1000 is off.
  EXPECT_EQ(engine::StoredSettings::GetInt("is_DownBaseRes"), 1001);
  EXPECT_TRUE(GameUtil::isDownBaseRes());
  vesktest::ForgetCachedState();
  EXPECT_TRUE(GameUtil::isDownBaseRes()) << "read back from the stored settings";

  engine::StoredSettings::SetInt("is_DownBaseRes", 1000);
  vesktest::ForgetCachedState();
  EXPECT_FALSE(GameUtil::isDownBaseRes()) << "stored by an older program";

  GameUtil::setIsDownBaseRes(false);
  EXPECT_EQ(engine::StoredSettings::GetInt("is_DownBaseRes", -1), 0);
  EXPECT_FALSE(GameUtil::isDownBaseRes());
}

TEST_F(GameUtilTest, StoredPlatformOverridesTheConfiguration) {
  EXPECT_EQ(GameUtil::gamePlatform(), "taptap");
  EXPECT_TRUE(GameUtil::IsTaptapPlatform());
  GameConfig::localConfig().setPlatform("pakso");
  EXPECT_EQ(GameUtil::gamePlatform(), "pakso");
  EXPECT_FALSE(GameUtil::IsTaptapPlatform());
  // A stored platform wins over the configured one, even when the configuration is set afterwards.
  engine::StoredSettings::SetString("vesk_local_platform", "dorvel6");
  GameConfig::localConfig().setPlatform("taptap");
  EXPECT_EQ(GameUtil::gamePlatform(), "dorvel6");
  EXPECT_FALSE(GameUtil::IsTaptapPlatform());
  engine::StoredSettings::SetString("vesk_local_platform", "");
  EXPECT_EQ(GameUtil::gamePlatform(), "taptap");
}

TEST_F(GameUtilTest, ConfigurationSwitchesAreReadThrough) {
  GameConfig& config = GameConfig::localConfig();
  EXPECT_FALSE(GameUtil::isNeedBaseRes());
  EXPECT_FALSE(GameUtil::isOpenLanguage());
  EXPECT_FALSE(GameUtil::IsPC());
  config.setIsBaseUpdate(true);
  config.setOpenLocalization(true);
  config.setIsPC(true);
  EXPECT_TRUE(GameUtil::isNeedBaseRes());
  EXPECT_TRUE(GameUtil::isOpenLanguage());
  EXPECT_TRUE(GameUtil::IsPC());
}

TEST_F(GameUtilTest, AssetBundleKeyIsABuildSetting) {
  EXPECT_EQ(GameUtil::assetbundleKey(), "") << "no key is built into the program";
  engine::BuildSettings::Set("asset_bundle_key", "abc123");
  EXPECT_EQ(GameUtil::assetbundleKey(), "abc123");
}

TEST_F(GameUtilTest, WifiAndPlatformComeFromTheEngine) {
  engine::Application::SetInternetReachability(
      engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_FALSE(GameUtil::isWifi());
  engine::Application::SetInternetReachability(
      engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_TRUE(GameUtil::isWifi());
  EXPECT_EQ(GameUtil::CurrentPlatform(), "Android");
  engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
  EXPECT_EQ(GameUtil::CurrentPlatform(), "IPhonePlayer");
}

TEST_F(GameUtilTest, StreamingAssetsPrefixPerPlatform) {
  using engine::RuntimePlatform;
  const std::string readOnly = ReadOnly() + "/";
  const std::string iosRaw = "file://" + engine::Application::DataPath() + "/Raw/";
  // Three outcomes: the plain read-only folder for Android, Windows and the macOS editor, a file
  // URL below Raw for the iPhone, and no prefix for the other three platforms.
  const std::vector<std::pair<RuntimePlatform, std::string>> cases = {
      {RuntimePlatform::Android, readOnly},       {RuntimePlatform::WindowsPlayer, readOnly},
      {RuntimePlatform::WindowsEditor, readOnly}, {RuntimePlatform::OSXEditor, readOnly},
      {RuntimePlatform::IPhonePlayer, iosRaw},    {RuntimePlatform::OSXPlayer, ""},
      {RuntimePlatform::LinuxPlayer, ""},         {RuntimePlatform::LinuxEditor, ""},
  };
  for (const auto& [platform, prefix] : cases) {
    engine::Application::SetPlatform(platform);
    EXPECT_EQ(GameUtil::StreamingAssets(), prefix) << engine::RuntimePlatformName(platform);
  }
}

TEST_F(GameUtilTest, DataPathIsCachedOnFirstUse) {
  EXPECT_EQ(GameUtil::DataPath(), Writable() + "/");
  engine::Application::SetPersistentDataPath(Dir().Str() + "/elsewhere");
  // The path was fixed by the first call, so moving the persistent folder afterwards has no
  // effect.
  EXPECT_EQ(GameUtil::DataPath(), Writable() + "/");
}

TEST_F(GameUtilTest, DataPathCanBeReadFromWorkerThreads) {
  // Sized up front, so the references handed to the workers stay valid and each thread writes its
  // own element without a lock. The main thread asks at the same time, and the results are
  // compared only after the joins.
  std::vector<std::string> seen(4);
  std::vector<std::thread> workers;
  for (auto& path : seen) {
    workers.emplace_back([&path] { path = GameUtil::DataPath(); });
  }
  const std::string onMain = GameUtil::DataPath();
  for (auto& worker : workers) {
    worker.join();
  }
  EXPECT_EQ(onMain, Writable() + "/");
  EXPECT_EQ(seen, std::vector<std::string>(4, onMain));
}

TEST_F(GameUtilTest, WriteStringFileCreatesFoldersAndReplacesTheContent) {
  GameUtil::WriteStringFile("hashtmp/deep/tmp.file", "a longer first text");
  // The second text is shorter, so a leftover tail of the first would show up in the comparison.
  GameUtil::WriteStringFile("hashtmp/deep/tmp.file", "版本 2");
  EXPECT_EQ(GameUtil::ReadFile("hashtmp/deep/tmp.file"), std::optional<std::string>("版本 2"));
  EXPECT_EQ(GameUtil::ReadFile("missing.txt"), std::nullopt);
  EXPECT_EQ(GameUtil::ReadFile("hashtmp"), std::nullopt) << "a folder is not a file";
}

TEST_F(GameUtilTest, ReadFileOfAFileThatCannotBeReadIsAnError) {
  std::filesystem::create_symlink(vesktest::kUnreadableFile, Writable() + "/unreadable.txt");
  // The message names the path that was asked for, not the target of the link.
  vesktest::ExpectError<std::runtime_error>([] { GameUtil::ReadFile("unreadable.txt"); },
                                            "Cannot read " + Writable() + "/unreadable.txt");
}

TEST_F(GameUtilTest, EnsureFolderCreatesOnlyTheFolderPart) {
  const std::string file = Writable() + "/a/b/c.txt";
  GameUtil::EnsureFolder(file);
  EXPECT_TRUE(std::filesystem::is_directory(Writable() + "/a/b"));
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(GameUtilText, StringToHashIsCrc32AsASignedNumber) {
  // The CRC of "123456789" is 0xCBF43926, or 3421780262; with the top bit set it wraps to
  // 3421780262 - 4294967296 = -873187034.
  const std::vector<std::pair<std::string, int>> cases = {
      {"", 0},
      {"123456789", -873187034},
      {"Idle", 2081823275},
      {"Base Layer.Run", -827840423},
  };
  for (const auto& [text, hash] : cases) {
    EXPECT_EQ(GameUtil::StringToHash(text), hash) << text;
  }
}

TEST(GameUtilText, Md5IsLowerCaseHexOfTheUtf8Bytes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},
  };
  for (const auto& [text, digest] : cases) {
    EXPECT_EQ(GameUtil::md5(text), digest) << text;
  }
}

TEST(GameUtilText, Base64RoundTrip) {
  // One leftover byte ends in two padding signs and two leftover bytes in one. The six UTF-8 bytes
  // of the last text fill two whole groups, so it has none.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"中文", "5Lit5paH"},
  };
  for (const auto& [text, encoded] : cases) {
    EXPECT_EQ(GameUtil::Base64Encode(text), encoded) << text;
    EXPECT_EQ(GameUtil::Base64Decode(encoded), text) << encoded;
  }
}

TEST(GameUtilText, Base64DecodeRejectsInvalidInput) {
  // In order: a length that is not a multiple of four, too much padding, a foreign character,
  // padding in the middle, and padding at the front.
  for (const std::string input : {"Zg=", "Z===", "Zm9v!", "Zg==Zg==", "=Zg="}) {
    SCOPED_TRACE(input);
    vesktest::ExpectError<std::invalid_argument>([&] { GameUtil::Base64Decode(input); },
                                                 "Invalid Base64 input");
  }
}

// Sets the process's time zone for one test and restores it.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    // Copied into a string because the pointer from getenv may not survive the setenv below.
    if (const char* old = std::getenv("TZ")) {
      old_ = old;
    }
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      // A variable that was absent must be removed again, not left with the test's zone.
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(GameUtilText, ConvertIntDateTimeGivesLocalTime) {
  struct Case {
    const char* zone;
    std::int64_t seconds;
    std::string text;
  };
  // In these POSIX zone strings the sign is reversed: CET-1 is one hour ahead of UTC, and summer
  // time adds another. 1720000000 is 9:46:40 UTC, hence 11:46:40. Month, day and hour are not
  // zero-padded; minutes and seconds are.
  const std::vector<Case> cases = {
      {"UTC0", 0, "1970/1/1 0:00:00"},
      {"UTC0", 1700000000, "2023/11/14 22:13:20"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 0, "1970/1/1 1:00:00"},
      // Summer time applies on its own dates, not the offset of 1970.
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1720000000, "2024/7/3 11:46:40"},
  };
  for (const auto& test : cases) {
    // Lives for one pass, so the old zone is back before the next case.
    TimeZone zone(test.zone);
    EXPECT_EQ(GameUtil::ConvertIntDateTime(test.seconds), test.text)
        << test.zone << " " << test.seconds;
  }
}

}  // namespace
}  // namespace vesk
