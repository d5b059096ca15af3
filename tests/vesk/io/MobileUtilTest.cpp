/*
 * Checks the device, path, file and Java bridge helpers of MobileUtil. Relative names given to the
 * write helpers land in the Data folder of the sandbox, while the read, size, digest and delete
 * helpers receive full paths. Screen, system and bridge settings are process-wide, so the fixture
 * resets them after each test. Calls into the host activity go through a fake object registered
 * under the class and field names that MobileUtil looks up, and the console is captured around
 * them to see what is logged.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Console.h"
#include "engine/platform/AndroidJavaBridge.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SystemInfo.h"
#include "support/ExpectError.h"
#include "support/IoTestSandbox.h"
#include "vesk/io/MobileUtil.h"

namespace vesk {
namespace {

namespace fs = std::filesystem;

class MobileUtilTest : public vesktest::IoTestSandbox {
 protected:
  ~MobileUtilTest() override {
    engine::Screen::Reset();
    engine::SystemInfo::Reset();
    engine::AndroidJavaBridge::Reset();
  }

  static std::string Contents(const fs::path& file) {
    // Read as binary so line ends are compared unchanged. A file that cannot be opened gives an
    // empty string rather than an error.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST_F(MobileUtilTest, DataPathIsTheDataFolderUnlessReplaced) {
  EXPECT_EQ(MobileUtil::DataPath(), Writable() + "/Data/");
  MobileUtil::setDataPath("/somewhere/else/");
  EXPECT_EQ(MobileUtil::DataPath(), "/somewhere/else/");
}

TEST_F(MobileUtilTest, MyNameMovesStreamingAssetsBelowItsFolder) {
  EXPECT_EQ(MobileUtil::StreamingAssets(), ReadOnly() + "/");
  // A name adds one folder level, with its own closing slash, to the read-only path.
  MobileUtil::setMyName("hero");
  EXPECT_EQ(MobileUtil::MyName(), "hero");
  EXPECT_EQ(MobileUtil::StreamingAssets(), ReadOnly() + "/hero/");
  MobileUtil::setMyName("");
  EXPECT_EQ(MobileUtil::StreamingAssets(), ReadOnly() + "/");
}

TEST_F(MobileUtilTest, AssetPathsStartAtTheFirstAssetsFolder) {
  // Columns are the input, the path from the first Assets folder on, and the rest after that
  // folder. A second Assets is ordinary text, and a path that ends at Assets leaves an empty rest.
  const std::vector<std::array<std::string, 3>> cases = {
      {"/proj/Assets/Res/ui.png", "Assets/Res/ui.png", "Res/ui.png"},
      {"Assets/a/Assets/b", "Assets/a/Assets/b", "a/Assets/b"},
      {"/proj/Assets", "Assets", ""},
  };
  for (const auto& [path, asset, sub] : cases) {
    EXPECT_EQ(MobileUtil::GetAssetPath(path), asset) << path;
    EXPECT_EQ(MobileUtil::GetSubAssetPath(path), sub) << path;
  }
  EXPECT_THROW(MobileUtil::GetAssetPath("/proj/Res/ui.png"), std::invalid_argument);
  EXPECT_THROW(MobileUtil::GetSubAssetPath("/proj/Res/ui.png"), std::invalid_argument);
}

TEST_F(MobileUtilTest, NetworkStateFollowsReachability) {
  using engine::NetworkReachability;
  struct Case {
    NetworkReachability reachability;
    bool available;
    bool wifi;
  };
  // Carrier data is the case that separates the two answers: the network is available, but it is
  // not wifi.
  const std::vector<Case> cases = {
      {NetworkReachability::NotReachable, false, false},
      {NetworkReachability::ReachableViaCarrierDataNetwork, true, false},
      {NetworkReachability::ReachableViaLocalAreaNetwork, true, true},
  };
  for (const auto& test : cases) {
    engine::Application::SetInternetReachability(test.reachability);
    EXPECT_EQ(MobileUtil::NetAvailable(), test.available);
    EXPECT_EQ(MobileUtil::IsWifi(), test.wifi);
  }
}

TEST_F(MobileUtilTest, NeverSleepSwitchesTheSleepTimeout) {
  MobileUtil::NeverSleep(true);
  EXPECT_EQ(engine::Screen::SleepTimeout(), engine::Screen::NeverSleep);
  MobileUtil::NeverSleep(false);
  EXPECT_EQ(engine::Screen::SleepTimeout(), engine::Screen::SystemSetting);
}

TEST_F(MobileUtilTest, SceneStateIsKept) {
  EXPECT_EQ(MobileUtil::SceneSate(), MobileUtil::eSceneIdle);
  MobileUtil::setSceneSate(MobileUtil::eSceneLoaded);
  EXPECT_EQ(MobileUtil::SceneSate(), MobileUtil::eSceneLoaded);
}

TEST_F(MobileUtilTest, GetAllFileSizeSumsWholeKilobytesPerFile) {
  EXPECT_EQ(MobileUtil::GetAllFileSize(Dir().Str() + "/missing"), 0);
  // Each size is divided by 1024 and cut off before summing: 1023 gives 0, 1024 gives 1, 3000
  // gives 2 and 1500 gives 1, so 4. Adding the 6547 bytes first would give 6.
  Dir().Write("sizes/small.bin", std::string(1023, 'a'));
  Dir().Write("sizes/one.bin", std::string(1024, 'b'));
  Dir().Write("sizes/deep/er/two.bin", std::string(3000, 'c'));
  Dir().Write("sizes/deep/odd.bin", std::string(1500, 'd'));
  EXPECT_EQ(MobileUtil::GetAllFileSize(Dir().Str() + "/sizes"), 1 + 2 + 1);
}

TEST_F(MobileUtilTest, WriteStringFileReplacesAndTheListFormAppends) {
  MobileUtil::WriteStringFile("logs/today.txt", "a first, longer text");
  MobileUtil::WriteStringFile("logs/today.txt", "开始\n");
  // The list overload adds to the existing file and ends each item with a newline, whereas the
  // text overload above dropped the longer first content.
  MobileUtil::WriteStringFile("logs/today.txt", std::vector<std::string>{"one", "two"});
  EXPECT_EQ(Contents(Writable() + "/Data/logs/today.txt"), "开始\none\ntwo\n");
}

TEST_F(MobileUtilTest, WriteByteFileWritesOverTheStartWithoutShortening) {
  MobileUtil::WriteByteFile("blob.bin", Bytes("abcdef"));
  // Two bytes replace a and b; the file keeps its length of six, so a shorter write leaves the old
  // tail in place.
  MobileUtil::WriteByteFile("blob.bin", Bytes("XY"));
  EXPECT_EQ(Contents(Writable() + "/Data/blob.bin"), "XYcdef");
}

TEST_F(MobileUtilTest, ReadFileAndFileDigest) {
  EXPECT_EQ(MobileUtil::ReadFile(Dir().Str() + "/none.bin"), std::nullopt);
  EXPECT_EQ(MobileUtil::GenFileMD5(Dir().Str() + "/none.bin"), std::nullopt);
  const auto file = Dir().Write("abc.txt", "abc");
  EXPECT_EQ(MobileUtil::ReadFile(file.string()), Bytes("abc"));
  EXPECT_EQ(MobileUtil::GenFileMD5(file.string()),
            std::optional<std::string>("900150983cd24fb0d6963f7d28e17f72"));
}

TEST_F(MobileUtilTest, ReadingAFileThatCannotBeReadIsAnError) {
  // Matched by parts because the library decides how a filesystem_error puts the text and path
  // together.
  const auto message = testing::AllOf(testing::HasSubstr("Cannot read"),
                                      testing::HasSubstr(vesktest::kUnreadableFile));
  vesktest::ExpectError<fs::filesystem_error>(
      [] { MobileUtil::ReadFile(vesktest::kUnreadableFile); }, message);
  vesktest::ExpectError<fs::filesystem_error>(
      [] { MobileUtil::GenFileMD5(vesktest::kUnreadableFile); }, message);
}

TEST_F(MobileUtilTest, DeleteFilesKeepsSubFoldersUnlessAsked) {
  const auto readOnlyFile = Dir().Write("target/locked.txt", "l");
  // Leaves the file without write permission, which must not keep DeleteFiles from removing it.
  fs::permissions(readOnlyFile, fs::perms::owner_read);
  Dir().Write("target/plain.txt", "p");
  Dir().Write("target/sub/inner.txt", "i");
  Dir().Write("target/sub/deeper/leaf.txt", "f");

  // Without the flag only files directly in the folder go. The second call descends and removes
  // the subfolders as well.
  MobileUtil::DeleteFiles(Dir().Str() + "/target");
  EXPECT_FALSE(fs::exists(readOnlyFile));
  EXPECT_FALSE(fs::exists(Dir().Path() / "target/plain.txt"));
  EXPECT_TRUE(fs::exists(Dir().Path() / "target/sub/inner.txt"));

  MobileUtil::DeleteFiles(Dir().Str() + "/target", true);
  EXPECT_TRUE(fs::is_empty(Dir().Path() / "target"));
  EXPECT_TRUE(fs::exists(Dir().Path() / "target")) << "the folder itself stays";
}

TEST_F(MobileUtilTest, DeleteFilesRemovesLinksWithoutFollowingThem) {
  const auto outside = Dir().Write("outside/keep.txt", "k");
  fs::create_directories(Dir().Path() / "target");
  fs::create_directory_symlink(Dir().Path() / "outside", Dir().Path() / "target/linked");
  MobileUtil::DeleteFiles(Dir().Str() + "/target", true);
  // symlink_status looks at the link itself. A plain exists would follow it and report a leftover
  // link as gone if its target had been deleted.
  EXPECT_FALSE(fs::exists(fs::symlink_status(Dir().Path() / "target/linked")));
  EXPECT_TRUE(fs::exists(outside));
}

TEST_F(MobileUtilTest, DeleteFilesOfAMissingFolderIsAnError) {
  // Unlike GetAllFileSize, which counts a missing folder as 0, deletion reports it.
  EXPECT_THROW(MobileUtil::DeleteFiles(Dir().Str() + "/absent"), fs::filesystem_error);
}

TEST(MobileUtilBytes, TextAndBytesAreUtf8) {
  const auto bytes = MobileUtil::StringToBytes("a中b");
  // One byte each for a and b and three for the character between them, which therefore starts at
  // 1 with length 3.
  EXPECT_EQ(bytes.size(), 5u);
  EXPECT_EQ(MobileUtil::BytesToString(bytes, 1, 3), "中");
  // Starting exactly at the end is allowed for an empty range. 4 + 2 passes the end, and start 6
  // is out of range even with length 0.
  EXPECT_EQ(MobileUtil::BytesToString(bytes, 5, 0), "");
  EXPECT_THROW(MobileUtil::BytesToString(bytes, 4, 2), std::out_of_range);
  EXPECT_THROW(MobileUtil::BytesToString(bytes, 6, 0), std::out_of_range);
}

TEST(MobileUtilBytes, GenCheckSumIsMaskedSdbm) {
  // Each step multiplies the sum by 65599 and adds the next byte: a gives 97, and ab gives 97 *
  // 65599 + 98 = 6363201.
  const std::vector<std::pair<std::string, std::uint32_t>> cases = {
      {"", 0u},
      {"a", 97u},
      {"ab", 6363201u},
      {"hello world", 430867652u},
      {"wwwResource.txt", 341309127u},
  };
  for (const auto& [text, sum] : cases) {
    EXPECT_EQ(MobileUtil::GenCheckSum(MobileUtil::StringToBytes(text)), sum) << text;
  }
}

TEST_F(MobileUtilTest, MobileInfoListsTheDeviceLineByLine) {
  engine::Application::SetTargetFrameRate(30);
  engine::Screen::SetSize(1280, 720);
  engine::SystemInfo::SetProcessorCount(8);
  engine::SystemInfo::SetProcessorType("ARMv8");
  engine::SystemInfo::SetDeviceUniqueIdentifier("device-42");
  engine::SystemInfo::SetOperatingSystem("Android OS 13");
  engine::SystemInfo::SetSystemMemorySize(5632);
  engine::SystemInfo::SetGraphicsMemorySize(1024);
  engine::SystemInfo::SetGraphicsDeviceName("Mali-G78");
  // The text is compared whole, so the order, the padding before the colons and the final newline
  // are all fixed. The screen line joins width and height with a dash.
  const std::string expected =
      "DumpApplication\n"
      "  platform: Android\n"
      "  dataPath: " +
      engine::Application::DataPath() +
      "\n"
      "  persistentDataPath: " +
      Writable() +
      "\n"
      "  temporaryCachePath: " +
      fs::temp_directory_path().string() +
      "\n"
      "  targetFrameRate: 30\n"
      "  screen aspect: 1280-720\n"
      "  encoding: utf-8\n"
      "  CPU核数 : 8\n"
      "  CPU型号 : ARMv8\n"
      "  设备ID  : device-42\n"
      "  操作系统: Android OS 13\n"
      "  内存容量: 5632\n"
      "  显存容量: 1024\n"
      "  显卡设备: Mali-G78\n";
  EXPECT_EQ(MobileUtil::MobileInfo(), expected);
}

// A host activity that records the calls it receives.
std::shared_ptr<engine::JavaObject> RecordingActivity(std::vector<std::string>& calls) {
  auto activity = std::make_shared<engine::JavaObject>("HostActivity");
  // The lambda holds calls by reference, so the vector must outlive every call made through the
  // activity. Too few arguments or a wrong type throws from at or get.
  activity->SetMethod("shareText", [&calls](const std::vector<engine::JavaValue>& args) {
    calls.push_back(std::get<std::string>(args.at(0)) + "/" +
                    std::to_string(std::get<int>(args.at(1))));
    return engine::JavaValue{};
  });
  engine::AndroidJavaBridge::RegisterClass(MobileUtil::kPlayerActivityClass)
      .SetStaticField(MobileUtil::kCurrentActivityField, activity);
  return activity;
}

TEST_F(MobileUtilTest, CallAndroidJavaCallsTheHostActivityAndLogs) {
  std::vector<std::string> calls;
  const auto activity = RecordingActivity(calls);
  EXPECT_EQ(MobileUtil::GetCurrentActivity(), activity);
  engine::ConsoleCapture console;
  MobileUtil::CallAndroidJava("shareText", {std::string("hello"), 3});
  EXPECT_EQ(calls, std::vector<std::string>{"hello/3"});
  EXPECT_EQ(console.Texts(engine::LogSeverity::Message),
            std::vector<std::string>{"CallAndroidJavashareText"});
  EXPECT_THROW(MobileUtil::CallAndroidJava("noSuchMethod", {}), engine::JavaException);
}

TEST_F(MobileUtilTest, CallAndroidJavaDoesNothingInTheEditor) {
  std::vector<std::string> calls;
  RecordingActivity(calls);
  // The sandbox starts on Android; in the editor the call returns before it logs or reaches the
  // activity.
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);
  engine::ConsoleCapture console;
  MobileUtil::CallAndroidJava("shareText", {std::string("hello"), 3});
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(console.Lines().empty());
}

TEST_F(MobileUtilTest, CallAndroidJavaWithoutAHostIsAnError) {
  // Two ways to have no host: first the class is not registered and the bridge throws, then the
  // class exists but its field holds nothing, which is reported as a runtime_error.
  engine::AndroidJavaBridge::Reset();
  engine::ConsoleCapture console;
  EXPECT_THROW(MobileUtil::CallAndroidJava("shareText", {}), engine::JavaException);
  engine::AndroidJavaBridge::RegisterClass(MobileUtil::kPlayerActivityClass)
      .SetStaticField(MobileUtil::kCurrentActivityField, engine::JavaValue{});
  EXPECT_EQ(MobileUtil::GetCurrentActivity(), nullptr);
  vesktest::ExpectError<std::runtime_error>([] { MobileUtil::CallAndroidJava("shareText", {}); },
                                            "The host activity is not available");
}

}  // namespace
}  // namespace vesk
