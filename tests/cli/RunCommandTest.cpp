#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "cli/CommandLine.h"
#include "cli/RunCommand.h"
#include "cli/VeskRun.h"
#include "engine/assets/PngCodec.h"
#include "engine/core/Console.h"
#include "engine/core/FileIo.h"
#include "engine/core/Random.h"
#include "engine/platform/AndroidJavaBridge.h"
#include "engine/platform/SimulatedAndroidHost.h"
#include "support/ChildProcess.h"
#include "support/IoTestSandbox.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"
#include "vesk/world/DungeonGenerator.h"

namespace vesk::cli {
namespace {

// The example starts through the start-up flow: its own resource server on
// loopback answers the version check, no update is due, and the scripts run.
TEST(RunCommandTest, RunsTheExampleGameForThreeHundredFrames) {
  vesktest::TempDir data;
  const RunResult result =
      RunVesk({"run", VESK_SOURCE_DIR "/examples/hello", "--data", data.Str()});

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "ran 300 frames, 10.00 s of game time\n");
  using testing::MatchesRegex;
  EXPECT_THAT(
      result.console,
      testing::ElementsAre(
          "gamebootstrap  start()", MatchesRegex("AuthURL http://127\\.0\\.0\\.1:[0-9]+"),
          "gamebootstrap  enter   onGame()",
          "crash reporter: no application id is set; crash reports are off.",
          MatchesRegex("get web site sure:http://127\\.0\\.0\\.1:[0-9]+/xml/qov\\.xml"),
          "lua doInit", "lua doInit1", MatchesRegex("luaPath:file:///.*/hello/lua\\.zpk"),
          "DoMain1", "Greeter: started in frame 5", "DoMain2",
          "Greeter: half a second later, frame 20 (t = 0.67 s)",
          "Greeter: five more seconds, frame 170 (t = 5.67 s)",
          "Greeter: 295 updates and 492 physics steps in 10.00 s of game time; 295 frames for the "
          "scripts",
          "mSingletonObj OnDestroy"));
}

TEST(RunCommandTest, FrameCountIsAnOption) {
  vesktest::TempDir game;
  vesktest::TempDir data;
  game.Write("scene.json", R"({"objects": [{"name": "A", "components": ["HelloBehaviour"]}]})");
  const RunResult result = RunVesk({"run", game.Str(), "--frames", "15", "--data", data.Str()});

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "ran 15 frames, 0.50 s of game time\n");
  EXPECT_EQ(result.console.back(), "A: 15 updates and 24 physics steps in 0.50 s of game time");
}

TEST(RunCommandTest, TheGamePlaysOnASimulatedAndroidHost) {
  vesktest::TempDir game;
  vesktest::TempDir data;
  game.Write("scene.json", R"({"objects": []})");
  engine::AndroidJavaBridge::Reset();
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(CommandLine::Main({"run", game.Str(), "--frames", "1", "--data", data.Str()}, out, err),
            0)
      << err.str();
  EXPECT_TRUE(engine::AndroidJavaBridge::HasClass(engine::AndroidJavaBridge::kPlayerActivityClass));
  EXPECT_TRUE(engine::AndroidJavaBridge::HasClass(engine::SimulatedAndroidHost::kNativeUtilClass));
  vesktest::ResetFrameworkState();
}

struct BadRun {
  const char* name;
  const char* sceneJson;  // nullptr: no scene file
  std::vector<std::string> extraArgs;
  int exitCode;
  const char* errorText;
};

TEST(RunCommandTest, BadInputIsAClearError) {
  const std::vector<BadRun> cases = {
      {"no scene file", nullptr, {}, 1, "scene.json: cannot be read"},
      {"not JSON", "{objects", {}, 1, "scene.json: not valid JSON"},
      {"no object list",
       R"({"things": []})",
       {},
       1,
       "\"objects\" is missing or has the wrong type"},
      {"unknown component",
       R"({"objects": [{"components": ["Nope"]}]})",
       {},
       1,
       "unknown component type 'Nope'"},
      {"component not a name",
       R"({"objects": [{"components": [3]}]})",
       {},
       1,
       "component types must be class names"},
      {"bad frame count",
       R"({"objects": []})",
       {"--frames", "ten"},
       2,
       "--frames takes a whole number of frames, not 'ten'"},
      {"negative frame count",
       R"({"objects": []})",
       {"--frames", "-1"},
       2,
       "--frames takes a whole number of frames, not '-1'"},
      {"stray argument", R"({"objects": []})", {"--fast"}, 2, "unexpected argument '--fast'"},
      {"a server for a game without the start-up flow",
       R"({"objects": []})",
       {"--server", "http://127.0.0.1:1"},
       2,
       "--server is for a game whose start scene holds GameBootstrap"},
      {"a server that is no address",
       R"({"objects": [{"components": ["GameBootstrap"]}]})",
       {"--server", "127.0.0.1:8000"},
       2,
       "--server takes the address of a resource server (http://HOST:PORT), not "
       "'127.0.0.1:8000'"},
      {"a bad layer",
       R"({"objects": [{"layer": 99}]})",
       {},
       1,
       "\"layer\" must be a whole number from 0 to 31"},
  };
  for (const BadRun& bad : cases) {
    vesktest::TempDir game;
    vesktest::TempDir data;
    if (bad.sceneJson != nullptr) {
      game.Write("scene.json", bad.sceneJson);
    }
    std::vector<std::string> args = {"run", game.Str(), "--data", data.Str()};
    args.insert(args.end(), bad.extraArgs.begin(), bad.extraArgs.end());
    const RunResult result = RunVesk(args);

    EXPECT_EQ(result.exitCode, bad.exitCode) << bad.name;
    EXPECT_NE(result.err.find(bad.errorText), std::string::npos) << bad.name << ": " << result.err;
    EXPECT_EQ(result.out, "") << bad.name;
  }
}

// A game whose start scene holds one camera: every frame is its background.
constexpr const char* kCameraScene = R"({"objects": [{"name": "Main", "components": ["Camera"]}]})";

std::optional<engine::PngCodec::Image> ReadPng(const std::filesystem::path& file) {
  auto bytes = engine::FileIo::ReadBytes(file);
  if (!bytes) return std::nullopt;
  return engine::PngCodec::Decode(*bytes);
}

// The pixel at (x, y) counted from the top, as PNG rows run.
std::vector<int> PixelAt(const engine::PngCodec::Image& image, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
  return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

TEST(RunCommandTest, ScreenshotsOfChosenFramesAreWrittenAtTheScreenSize) {
  vesktest::TempDir game;
  vesktest::TempDir data;
  game.Write("scene.json", kCameraScene);
  const std::string first = game.Str() + "/first.png";
  const std::string third = game.Str() + "/third.png";
  const RunResult result =
      RunVesk({"run", game.Str(), "--frames", "3", "--data", data.Str(), "--size", "64x32",
               "--screenshot", "1:" + first, "--screenshot", "3:" + third});

  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "ran 3 frames, 0.10 s of game time\n");
  for (const std::string& file : {first, third}) {
    auto image = ReadPng(file);
    ASSERT_TRUE(image) << file;
    EXPECT_EQ(image->width, 64);
    EXPECT_EQ(image->height, 32);
    // The camera's background colour (0.19, 0.3, 0.47).
    EXPECT_EQ(PixelAt(*image, 0, 0), (std::vector<int>{48, 77, 120, 255}));
    EXPECT_EQ(PixelAt(*image, 63, 31), (std::vector<int>{48, 77, 120, 255}));
  }
}

TEST(RunCommandTest, AMalformedTouchTrackEndsTheRunNamingTheLine) {
  vesktest::TempDir game;
  vesktest::TempDir data;
  game.Write("scene.json", kCameraScene);
  game.Write("swipe.txt", "0.0 down 0 10 10\n0.1 move 1 20 20\n");
  const RunResult result = RunVesk({"run", game.Str(), "--frames", "3", "--data", data.Str(),
                                    "--touches", game.Str() + "/swipe.txt"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_THAT(result.err, testing::HasSubstr("swipe.txt:2: touch 1 moves but never began"));
  EXPECT_EQ(result.out, "");
}

TEST(RunCommandTest, AudioOutWritesTheMixOfEveryFrameAsAWaveFile) {
  vesktest::TempDir game;
  vesktest::TempDir data;
  game.Write("scene.json", kCameraScene);
  const std::string wav = game.Str() + "/heard.wav";
  const RunResult result =
      RunVesk({"run", game.Str(), "--frames", "30", "--data", data.Str(), "--audio-out", wav});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  auto bytes = engine::FileIo::ReadBytes(wav);
  ASSERT_TRUE(bytes);
  ASSERT_GT(bytes->size(), 44u);
  EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 4), "RIFF");
  EXPECT_EQ(std::string(bytes->begin() + 8, bytes->begin() + 12), "WAVE");
  // One second of silent 16-bit stereo at 48 kHz, nothing else heard.
  EXPECT_EQ(bytes->size() - 44, 48000u * 2 * 2);
  EXPECT_TRUE(
      std::all_of(bytes->begin() + 44, bytes->end(), [](std::uint8_t b) { return b == 0; }));
}

// The example plays its "tap" sound where a scripted finger touches: silence
// before the first tap, the sound right after each.
TEST(RunCommandTest, TheExampleHearsTapsAndPlaysItsSound) {
  vesktest::TempDir data;
  vesktest::TempDir out;
  const std::string wav = out.Str() + "/heard.wav";
  const RunResult result =
      RunVesk({"run", VESK_SOURCE_DIR "/examples/hello", "--frames", "45", "--data", data.Str(),
               "--touches", VESK_SOURCE_DIR "/examples/hello/taps.txt", "--audio-out", wav});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.console, testing::Contains("Tapper: tap at (640, 360)"));
  EXPECT_THAT(result.console, testing::Contains("Tapper: tap at (320, 200)"));
  auto bytes = engine::FileIo::ReadBytes(wav);
  ASSERT_TRUE(bytes);
  auto peak = [&](double from, double to) {
    int loudest = 0;
    for (std::size_t at = 44 + static_cast<std::size_t>(from * 48000) * 4;
         at + 1 < bytes->size() && at < 44 + static_cast<std::size_t>(to * 48000) * 4; at += 2) {
      const auto sample = static_cast<std::int16_t>((*bytes)[at] | ((*bytes)[at + 1] << 8));
      loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest;
  };
  EXPECT_EQ(peak(0.0, 0.45), 0);
  EXPECT_GT(peak(0.5, 0.7), 1000);
  EXPECT_EQ(peak(0.75, 0.95), 0);
  EXPECT_GT(peak(1.0, 1.2), 1000);
}

TEST(RunCommandTest, AScreenshotWithoutACameraIsBlack) {
  vesktest::TempDir game;
  vesktest::TempDir data;
  vesktest::TempDir out;
  game.Write("scene.json", R"({"objects": [{"name": "A", "components": ["HelloBehaviour"]}]})");
  const std::string file = out.Str() + "/hello.png";
  const RunResult result = RunVesk(
      {"run", game.Str(), "--frames", "2", "--data", data.Str(), "--screenshot", "2:" + file});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  auto image = ReadPng(file);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 1280);
  EXPECT_EQ(image->height, 720);
  EXPECT_EQ(PixelAt(*image, 640, 360), (std::vector<int>{0, 0, 0, 255}));
}

// A second into the game the example opens a message box of "uibase.zpk".
TEST(RunCommandTest, TheExampleShowsAMessageBox) {
  vesktest::TempDir data;
  vesktest::TempDir out;
  const std::string file = out.Str() + "/dialog.png";
  const RunResult result = RunVesk({"run", VESK_SOURCE_DIR "/examples/hello", "--frames", "60",
                                    "--data", data.Str(), "--screenshot", "60:" + file});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  auto image = ReadPng(file);
  ASSERT_TRUE(image);
  EXPECT_EQ(PixelAt(*image, 400, 300), (std::vector<int>{41, 51, 77, 255}));   // the box
  EXPECT_EQ(PixelAt(*image, 500, 465), (std::vector<int>{64, 153, 89, 255}));  // "OK"
  EXPECT_EQ(PixelAt(*image, 100, 100), (std::vector<int>{0, 0, 0, 255}));
}

TEST(RunCommandTest, BadScreenOptionsAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* errorText;
  };
  const std::vector<Case> cases = {
      {{"--size", "0x10"},
       "--size takes WIDTHxHEIGHT in pixels, from 1x1 to 8192x8192, not '0x10'"},
      {{"--size", "-4x10"}, "not '-4x10'"},
      {{"--size", "640"}, "not '640'"},
      {{"--size", "9000x10"}, "not '9000x10'"},
      {{"--size", "10x10x"}, "not '10x10x'"},
      {{"--screenshot", "shot.png"}, "--screenshot takes FRAME:FILE with a frame from 1, not"},
      {{"--screenshot", "0:shot.png"}, "not '0:shot.png'"},
      {{"--screenshot", "2:"}, "not '2:'"},
      {{"--frames", "3", "--screenshot", "4:shot.png"},
       "--screenshot of frame 4, after the last frame 3"},
  };
  for (const Case& bad : cases) {
    vesktest::TempDir game;
    vesktest::TempDir data;
    game.Write("scene.json", kCameraScene);
    std::vector<std::string> args = {"run", game.Str(), "--data", data.Str()};
    args.insert(args.end(), bad.args.begin(), bad.args.end());
    const RunResult result = RunVesk(args);
    EXPECT_EQ(result.exitCode, 2) << bad.args[1];
    EXPECT_NE(result.err.find(bad.errorText), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("--screenshot FRAME:FILE"), std::string::npos) << result.err;
  }
}

TEST(RunCommandTest, AScreenshotThatCannotBeWrittenEndsTheRunWithExitCodeOne) {
  vesktest::TempDir game;
  vesktest::TempDir data;
  game.Write("scene.json", kCameraScene);
  // No such folder: refused before the first frame.
  const std::string nowhere = game.Str() + "/no/such/folder/shot.png";
  RunResult result = RunVesk(
      {"run", game.Str(), "--data", data.Str(), "--frames", "2", "--screenshot", "1:" + nowhere});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("cannot write the screenshot " + nowhere + ": no folder"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(result.out, "");
  // A folder where the file should go.
  std::filesystem::create_directory(game.Path() / "taken.png");
  const std::string taken = game.Str() + "/taken.png";
  result = RunVesk(
      {"run", game.Str(), "--data", data.Str(), "--frames", "2", "--screenshot", "1:" + taken});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("cannot write the screenshot " + taken), std::string::npos)
      << result.err;
  EXPECT_TRUE(std::filesystem::is_directory(taken));
  EXPECT_FALSE(std::filesystem::exists(taken + ".part"));
}

// Runs the command in a child process (see RunInChild); its error output is
// kept in `errFile`.
int RunVeskInChild(const std::vector<std::string>& args, const std::string& errFile) {
  return vesktest::RunInChild([&] {
    std::ostringstream out;
    std::ofstream err(errFile);
    return CommandLine::Main(args, out, err);
  });
}

TEST(RunCommandTest, WindowedRunsShowEveryFrameInAWindow) {
  vesktest::VirtualDisplay display;
  if (!display.Started()) GTEST_SKIP() << display.Reason();
  vesktest::TempDir game;
  vesktest::TempDir data;
  game.Write("scene.json", kCameraScene);
  const std::string shot = game.Str() + "/shot.png";
  const int exitCode =
      RunVeskInChild({"run", game.Str(), "--data", data.Str(), "--window", "--frames", "3",
                      "--size", "320x200", "--screenshot", "2:" + shot},
                     game.Str() + "/err.txt");
  ASSERT_EQ(exitCode, 0) << engine::FileIo::ReadText(game.Path() / "err.txt").value_or("");
  auto image = ReadPng(shot);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 320);
  EXPECT_EQ(PixelAt(*image, 160, 100), (std::vector<int>{48, 77, 120, 255}));
}

TEST(RunCommandTest, AWindowWithoutADisplayIsAClearError) {
  vesktest::VirtualDisplay display;  // puts DISPLAY back afterwards
  setenv("DISPLAY", ":9999", 1);
  vesktest::TempDir game;
  vesktest::TempDir data;
  game.Write("scene.json", kCameraScene);
  const int exitCode = RunVeskInChild({"run", game.Str(), "--data", data.Str(), "--window"},
                                      game.Str() + "/err.txt");
  EXPECT_EQ(exitCode, 1);
  const std::string err = engine::FileIo::ReadText(game.Path() / "err.txt").value_or("");
  EXPECT_NE(err.find("vesk run: Cannot open a window"), std::string::npos) << err;
}

// What examples/dungeon's scripts (lua/game/Dungeon.lua) generate and draw.
constexpr int kDungeonSeed = 1001;
constexpr int kDungeonWidth = 40;
constexpr int kDungeonHeight = 24;
constexpr int kTileTexels = 16;
const char* const kDungeonSheet =
    VESK_SOURCE_DIR "/examples/dungeon/content/bundles/tiles.zpk/dungeontiles.png";

TEST(RunCommandTest, TheLuaDungeonExampleDrawsItsGeneratedLevelFromTheBundlesTileSheet) {
  vesktest::TempDir data;
  vesktest::TempDir out;
  const std::string file = out.Str() + "/dungeon.png";
  const RunResult result = RunVesk({"run", VESK_SOURCE_DIR "/examples/dungeon", "--frames", "1",
                                    "--data", data.Str(), "--screenshot", "1:" + file});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_THAT(result.console,
              testing::Contains("Dungeon: 40 x 24 tiles from the sheet \"dungeon\" of 8 sprites"));
  auto image = ReadPng(file);
  ASSERT_TRUE(image);
  auto sheet = ReadPng(kDungeonSheet);
  ASSERT_TRUE(sheet);
  // The same level again, from the same seed.
  engine::Random::InitState(kDungeonSeed);
  DungeonGenerator generator;
  const DungenonGrid& level = generator.Generate(kDungeonWidth, kDungeonHeight);
  // The camera shows 25 units on 720 rows around the level's middle; each
  // tile is sampled at texel (9, 9) from its lower left, the sheet holding
  // the tile types side by side in the order of their values.
  const float pixelsPerUnit = 720 / 25.0f;
  int walls = 0;
  int floors = 0;
  for (int y = 0; y < kDungeonHeight; ++y) {
    for (int x = 0; x < kDungeonWidth; ++x) {
      const auto px = static_cast<int>(640 + (x + 0.6f - 20) * pixelsPerUnit);
      const auto py = static_cast<int>(360 + (y + 0.6f - 12) * pixelsPerUnit);
      const TileType type = level.GetItem(x, y);
      const int texel = static_cast<int>(type) * kTileTexels + 9;
      ASSERT_EQ(PixelAt(*image, px, 719 - py), PixelAt(*sheet, texel, kTileTexels - 1 - 9))
          << "tile " << x << "," << y;
      walls += type == TileType::Wall ? 1 : 0;
      floors += type == TileType::Floor ? 1 : 0;
    }
  }
  EXPECT_GT(walls, 100);
  EXPECT_GT(floors, 100);
  // Walls and floors look different, so the comparison above tells them apart.
  EXPECT_NE(PixelAt(*sheet, static_cast<int>(TileType::Wall) * kTileTexels + 9, 6),
            PixelAt(*sheet, static_cast<int>(TileType::Floor) * kTileTexels + 9, 6));
}

TEST(RunCommandTest, ADungeonWhoseBundleLacksTheSheetSaysSo) {
  vesktest::TempDir game;
  vesktest::TempDir data;
  std::filesystem::copy(VESK_SOURCE_DIR "/examples/dungeon", game.Path() / "dungeon",
                        std::filesystem::copy_options::recursive);
  std::filesystem::remove(game.Path() / "dungeon/content/bundles/tiles.zpk/dungeon.data.json");
  const RunResult result =
      RunVesk({"run", (game.Path() / "dungeon").string(), "--frames", "1", "--data", data.Str()});
  const std::string console = testing::PrintToString(result.console);
  EXPECT_NE(console.find("The bundle 'tiles.zpk' holds no tile sheet 'dungeon'"), std::string::npos)
      << console;
}

TEST(RunCommandTest, AnUnreadableSceneFileIsAClearError) {
  vesktest::TempDir game;
  vesktest::TempDir data;
  std::filesystem::create_symlink(vesktest::kUnreadableFile, game.Path() / "scene.json");
  const RunResult result = RunVesk({"run", game.Str(), "--data", data.Str()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("scene.json: cannot be read"), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
}

TEST(RunCommandTest, MissingGameFolderIsAnError) {
  vesktest::TempDir dir;
  const RunResult result = RunVesk({"run", (dir.Path() / "nowhere").string()});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("no game folder at"), std::string::npos) << result.err;
}

TEST(CommandLineTest, VersionHelpAndUnknownCommands) {
  EXPECT_EQ(RunVesk({"--version"}).out, "vesk 1.0.1 (1001)\n");
  const RunResult help = RunVesk({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("run DIR"), std::string::npos);
  const RunResult unknown = RunVesk({"fly"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_EQ(unknown.err, "vesk: unknown command 'fly' (see vesk --help)\n");
}

}  // namespace
}  // namespace vesk::cli
