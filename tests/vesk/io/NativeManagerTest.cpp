/*
 * Checks how the game reaches device functions through one manager component, with an Android
 * layer that talks to a Java host and an editor layer that uses plain file tests. The layer takes
 * its Java objects when it is made, so a test that needs a simulated host installs it before the
 * first use of the manager or the layer. The last packaged-file test follows the answer one step
 * further, into the choice of bundle path. Device facts such as the unique identifier are
 * process-wide state, set by a test and reset when its fixture goes away.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Console.h"
#include "engine/platform/AndroidJavaBridge.h"
#include "engine/platform/Application.h"
#include "engine/platform/SimulatedAndroidHost.h"
#include "engine/platform/SystemInfo.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "support/ExpectError.h"
#include "support/IoTestSandbox.h"
#include "vesk/io/NativeAndroid.h"
#include "vesk/io/NativeEditor.h"
#include "vesk/io/NativeManager.h"
#include "vesk/io/PathUtil.h"
#include "vesk/startup/GameConfig.h"
#include "vesk/ui/language/AbLanguageManager.h"

namespace vesk {
namespace {

class NativeManagerTest : public vesktest::IoTestSandbox {
 protected:
  ~NativeManagerTest() override { engine::SystemInfo::Reset(); }

  // An application package holding the given files below "assets"; the
  // read-only folder becomes its jar address.
  std::string Package(const std::vector<std::string>& files) {
    const std::string apk = Dir().Str() + "/app.apk";
    int error = 0;
    zip_t* archive = zip_open(apk.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const std::string& file : files) {
      // libzip does not copy this buffer and reads it only when the archive is closed. A string
      // literal lives long enough for that. The length 8 leaves out the terminating zero.
      zip_source_t* source = zip_source_buffer(archive, "packaged", 8, 0);
      // Each name starts with a slash, so "/lua.zpk" becomes the entry "assets/lua.zpk".
      EXPECT_GE(zip_file_add(archive, ("assets" + file).c_str(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    // The archive reaches the disk only here, so it must be closed before a test looks into it.
    EXPECT_EQ(zip_close(archive), 0);
    const std::string jar = "jar:file://" + apk + "!/assets";
    engine::Application::SetStreamingAssetsPath(jar);
    return jar;
  }
};

TEST_F(NativeManagerTest, OneManagerOnTheSingletonRootThatSurvivesSceneLoads) {
  NativeManager* manager = NativeManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(NativeManager::Instance(), manager);
  engine::SceneObject* root = engine::SceneObject::Find("/_Singleton_");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(manager->GetSceneObject(), root);
  // The manager must outlive a scene change, because callers may hold on to the pointer.
  engine::SceneManager::LoadScene("Next");
  EXPECT_EQ(NativeManager::Instance(), manager);
  EXPECT_EQ(root->GetComponents<NativeManager>().size(), 1u);
}

TEST_F(NativeManagerTest, TheAndroidLayerTakesTheHostsActivityAndUtility) {
  engine::SimulatedAndroidHost host;
  host.Install();
  // Capturing starts before the layer is made, so that messages logged by its constructor are
  // caught too.
  engine::ConsoleCapture console;
  NativeAndroid native;
  EXPECT_EQ(native.NativeObject(), host.Activity());
  EXPECT_EQ(native.PathObject(), host.NativeUtil());
  EXPECT_TRUE(console.Lines().empty());
  engine::SystemInfo::SetDeviceUniqueIdentifier("device-7");
  EXPECT_EQ(native.GetUniqueIdentifier(), "device-7");
  EXPECT_FALSE(native.isWifi());
}

TEST_F(NativeManagerTest, WithoutAHostTheLayerIsMadeAndItsFileTestFails) {
  engine::AndroidJavaBridge::Reset();
  engine::ConsoleCapture console;
  NativeManager* manager = NativeManager::Instance();
  // Both lookups fail while the manager is being made, the activity first and then the utility.
  // They are logged as errors and not thrown, so the game still gets a manager.
  EXPECT_EQ(console.Texts(engine::LogSeverity::Error),
            (std::vector<std::string>{
                "java.lang.ClassNotFoundException: engine.player.PlayerActivity Exception caught.",
                "java.lang.ClassNotFoundException: xin.brellin.tovak.util.NativeUtil Exception "
                "caught.",
            }));
  engine::SystemInfo::SetDeviceUniqueIdentifier("device-8");
  EXPECT_EQ(manager->GetUniqueIdentifier(), "device-8");
  EXPECT_FALSE(manager->isWifi());
  // The failed lookup surfaces as an exception only when the utility is really needed, and the
  // message carries the first cause.
  vesktest::ExpectError<std::runtime_error>(
      [&] { manager->isAssetsFileExists(ReadOnly() + "/lua.zpk"); },
      "The native utility is not available: java.lang.ClassNotFoundException: "
      "xin.brellin.tovak.util.NativeUtil");
}

TEST_F(NativeManagerTest, AnUtilityThatAnswersNoBooleanIsAnError) {
  engine::SimulatedAndroidHost host;
  // The text "yes" must not pass for true: the layer has to check the type of the answer.
  host.NativeUtil()->SetMethod("isFileExists", [](const std::vector<engine::JavaValue>&) {
    return engine::JavaValue{std::string("yes")};
  });
  host.Install();
  vesktest::ExpectError<std::runtime_error>(
      [] { NativeAndroid().isFileExists("/a"); },
      "The native utility's isFileExists answered no boolean");
}

TEST_F(NativeManagerTest, PackagedFilesAreSeenThroughTheHostsUtility) {
  const std::string jar = Package({"/lua.zpk"});
  engine::SimulatedAndroidHost host;
  host.Install();
  NativeManager* manager = NativeManager::Instance();
  EXPECT_TRUE(manager->isAssetsFileExists(jar + "/lua.zpk"));
  EXPECT_FALSE(manager->isAssetsFileExists(jar + "/ui.zpk"));
  // Two questions but a single "instance()" show that the utility object is fetched once and kept.
  // The address is handed over unchanged, with its jar prefix.
  EXPECT_EQ(host.Calls(),
            (std::vector<std::string>{"instance()", "isFileExists(" + jar + "/lua.zpk)",
                                      "isFileExists(" + jar + "/ui.zpk)"}));
}

TEST_F(NativeManagerTest, BundlePathsAskTheDeviceLayerForPackagedFiles) {
  const std::string jar = Package({"/en/ui.zpk", "/zh/ui.zpk"});
  GameConfig::localConfig().setOpenLocalization(true);
  AbLanguageManager::setLocalLanguage(AbLanguageManager::English);
  EXPECT_EQ(PathUtil::GetAssetBundleFilePath("ui.zpk"), jar + "/en/ui.zpk");
  // A host whose utility sees nothing: the path falls back to the Chinese
  // copy although the package holds the English one.
  engine::SceneManager::Reset();
  // The scene reset above makes the next lookup build a new manager, which takes its utility from
  // this host. The method is replaced before the host is installed.
  engine::SimulatedAndroidHost blind;
  blind.NativeUtil()->SetMethod("isFileExists", [](const std::vector<engine::JavaValue>&) {
    return engine::JavaValue{false};
  });
  blind.Install();
  // This utility denies the Chinese copy as well, so the path is the answer of last resort and no
  // proof that the file was seen.
  EXPECT_EQ(PathUtil::GetAssetBundleFilePath("ui.zpk"), jar + "/zh/ui.zpk");
}

TEST_F(NativeManagerTest, TheEditorLayerUsesTheOrdinaryFileTest) {
  Dir().Write("streaming/lua.zpk", "x");
  NativeEditor editor;
  EXPECT_TRUE(editor.isWifi());
  EXPECT_TRUE(editor.isFileExists(ReadOnly() + "/lua.zpk"));
  EXPECT_FALSE(editor.isFileExists(ReadOnly() + "/none.zpk"));
  // The folder exists, since a file was just written into it, but a folder does not count as a
  // file.
  EXPECT_FALSE(editor.isFileExists(ReadOnly()));
  engine::SystemInfo::SetDeviceUniqueIdentifier("device-9");
  EXPECT_EQ(editor.GetUniqueIdentifier(), "device-9");
}

}  // namespace
}  // namespace vesk
