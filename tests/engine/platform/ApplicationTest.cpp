/*
 * Checks the process-wide application settings: their defaults, the facts derived from the
 * platform, the clean-up of folder paths and the return to defaults. The values are static, so a
 * change made by one test would reach the next, and the fixture resets them after each test. Tests
 * that look at defaults also reset first, so they don't rely on what ran before.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/Application.h"

namespace engine {
namespace {

class ApplicationTest : public testing::Test {
 protected:
  void TearDown() override { Application::Reset(); }
};

TEST_F(ApplicationTest, DefaultsPlayAnEnglishAndroidPhoneOnWifi) {
  Application::Reset();
  EXPECT_EQ(Application::Platform(), RuntimePlatform::Android);
  EXPECT_TRUE(Application::IsMobilePlatform());
  EXPECT_FALSE(Application::IsEditor());
  EXPECT_EQ(Application::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(Application::SystemLanguage(), 10);
  EXPECT_EQ(Application::TargetFrameRate(), 30);
  EXPECT_EQ(Application::StreamingAssetsPath(), "");
  EXPECT_FALSE(Application::DataPath().empty());
  const char* home = std::getenv("HOME");
  // The default folder depends on the environment. With HOME set to /home/u it is
  // /home/u/.local/share/vesk; when HOME is unset or empty only the last path part is checked.
  if (home != nullptr && *home != '\0') {
    EXPECT_EQ(Application::PersistentDataPath(), std::string(home) + "/.local/share/vesk");
  } else {
    EXPECT_TRUE(Application::PersistentDataPath().ends_with("/vesk"));
  }
}

TEST_F(ApplicationTest, PlatformNamesAndKinds) {
  struct Case {
    RuntimePlatform platform;
    std::string_view name;
    bool editor;
    bool mobile;
  };
  // Editor and mobile never hold together, and the desktop players are neither. A new platform
  // needs a row here with its name and both flags.
  const std::vector<Case> cases = {
      {RuntimePlatform::Android, "Android", false, true},
      {RuntimePlatform::IPhonePlayer, "IPhonePlayer", false, true},
      {RuntimePlatform::WindowsPlayer, "WindowsPlayer", false, false},
      {RuntimePlatform::WindowsEditor, "WindowsEditor", true, false},
      {RuntimePlatform::OSXPlayer, "OSXPlayer", false, false},
      {RuntimePlatform::OSXEditor, "OSXEditor", true, false},
      {RuntimePlatform::LinuxPlayer, "LinuxPlayer", false, false},
      {RuntimePlatform::LinuxEditor, "LinuxEditor", true, false},
  };
  for (const Case& c : cases) {
    Application::SetPlatform(c.platform);
    EXPECT_EQ(Application::Platform(), c.platform);
    EXPECT_EQ(RuntimePlatformName(c.platform), c.name);
    EXPECT_EQ(Application::IsEditor(), c.editor) << c.name;
    EXPECT_EQ(Application::IsMobilePlatform(), c.mobile) << c.name;
  }
}

TEST_F(ApplicationTest, FoldersAreStoredWithoutTrailingSlash) {
  struct Case {
    std::string_view given, stored;
  };
  // All trailing slashes are removed, so "/data//" becomes "/data". The root "/" is kept, since
  // stripping it would leave an empty path, and an empty path stays empty. A jar address passes
  // through unchanged.
  const std::vector<Case> cases = {
      {"/data/user/files", "/data/user/files"},
      {"/data/user/files/", "/data/user/files"},
      {"/data//", "/data"},
      {"/", "/"},
      {"", ""},
      {"jar:file:///app/base.apk!/assets", "jar:file:///app/base.apk!/assets"}};
  for (const Case& c : cases) {
    // The same rule applies to all three folders, so each row goes through every setter.
    Application::SetPersistentDataPath(c.given);
    Application::SetStreamingAssetsPath(c.given);
    Application::SetDataPath(c.given);
    EXPECT_EQ(Application::PersistentDataPath(), c.stored) << c.given;
    EXPECT_EQ(Application::StreamingAssetsPath(), c.stored) << c.given;
    EXPECT_EQ(Application::DataPath(), c.stored) << c.given;
  }
}

TEST_F(ApplicationTest, ResetRestoresEveryDefault) {
  Application::Reset();
  // These two defaults vary with the machine, so they are recorded after a reset instead of being
  // written out as literals.
  const std::string persistent = Application::PersistentDataPath();
  const std::string data = Application::DataPath();
  Application::SetPersistentDataPath("/tmp/elsewhere");
  Application::SetStreamingAssetsPath("/tmp/assets");
  Application::SetDataPath("/tmp/app");
  Application::SetPlatform(RuntimePlatform::WindowsEditor);
  Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
  Application::SetSystemLanguage(6);
  Application::SetTargetFrameRate(60);
  // Confirms that these setters took effect; otherwise the checks after the reset would pass even
  // if nothing had ever changed.
  EXPECT_EQ(Application::InternetReachability(),
            NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(Application::SystemLanguage(), 6);
  EXPECT_EQ(Application::TargetFrameRate(), 60);

  Application::Reset();
  EXPECT_EQ(Application::PersistentDataPath(), persistent);
  EXPECT_EQ(Application::StreamingAssetsPath(), "");
  EXPECT_EQ(Application::DataPath(), data);
  EXPECT_EQ(Application::Platform(), RuntimePlatform::Android);
  EXPECT_EQ(Application::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(Application::SystemLanguage(), 10);
  EXPECT_EQ(Application::TargetFrameRate(), 30);
}

}  // namespace
}  // namespace engine
