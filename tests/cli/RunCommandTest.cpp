#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "cli/CommandLine.h"
#include "cli/RunCommand.h"
#include "engine/core/Console.h"
#include "support/IoTestSandbox.h"
#include "support/TempDir.h"

namespace vesk::cli {
namespace {

struct RunResult {
  int exitCode;
  std::string out;
  std::string err;
  std::vector<std::string> console;
};

RunResult RunVesk(const std::vector<std::string>& args) {
  engine::ConsoleCapture capture;
  std::ostringstream out;
  std::ostringstream err;
  const int exitCode = CommandLine::Main(args, out, err);
  vesktest::ResetFrameworkState();
  return {exitCode, out.str(), err.str(), capture.Texts()};
}

TEST(RunCommandTest, RunsTheExampleGameForThreeHundredFrames) {
  vesktest::TempDir data;
  const RunResult result =
      RunVesk({"run", VESK_SOURCE_DIR "/examples/hello", "--data", data.Str()});

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "ran 300 frames, 10.00 s of game time\n");
  ASSERT_EQ(result.console.size(), 10u);
  EXPECT_THAT(result.console[2], testing::MatchesRegex("luaPath:file:///.*/hello/lua\\.zpk"));
  std::vector<std::string> lines = result.console;
  lines.erase(lines.begin() + 2);
  const std::vector<std::string> expected = {
      "lua doInit",
      "lua doInit1",
      "DoMain1",
      "Greeter: started in frame 0",
      "DoMain2",
      "Greeter: half a second later, frame 15 (t = 0.50 s)",
      "Greeter: five more seconds, frame 165 (t = 5.50 s)",
      "Greeter: 300 updates and 499 physics steps in 10.00 s of game time; 300 frames for the "
      "scripts",
      "mSingletonObj OnDestroy",
  };
  EXPECT_EQ(lines, expected);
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
